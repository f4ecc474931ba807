#include "meta/spin/UISpin.h"

#include "core/Singleton.h"
#include "engine/platform/LocalTime.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"
#include "ui/screens/UIGetItem.h"

namespace {

YearData today() {
    const engine::DateTime now = engine::LocalTime::now();
    return YearData{now.day, now.month, now.year};
}

}  // namespace

void UISpin::OnEnable() {
    data = saveslot::load<SpinData>(Cfg::spinData).value_or(SpinData{});
    spinBinding.bind(btnSpin.get(), [this] { onSpinPressed(); });
    closeBinding.bind(btnClose.get(), [] { Close(); });
    if (LuckySpin* const wheel = spin.get()) wheel->onStopped = [this](int slot) { onStopped(slot); };
    showInfo();
}

void UISpin::OnDisable() {
    spinBinding.unbind();
    closeBinding.unbind();
    if (LuckySpin* const wheel = spin.get()) wheel->onStopped = nullptr;
}

bool UISpin::canSpin() const { return data.hasFreeSpin(engine::LocalTime::now()); }

void UISpin::onSpinPressed() {
    LuckySpin* const wheel = spin.get();
    if (!wheel) return;
    if (paying_) {
        wheel->OnSpin();  // runs on, for the same prize
        return;
    }
    if (!canSpin()) return;
    // The day's spin is taken as it starts, so closing the game mid-turn cannot give a second one.
    data.spent(engine::LocalTime::now());
    XmlIO::SetPrefs(Cfg::spinData, data);
    paying_ = true;
    wheel->OnSpin();
    showInfo();
}

void UISpin::onStopped(int slot) {
    if (!paying_) return;
    paying_ = false;
    if (slot >= 0 && static_cast<std::size_t>(slot) < prizes.size()) {
        const SpinPrize& prize = prizes[static_cast<std::size_t>(slot)];
        if (GameMng* const manager = Singleton<GameMng>::Ins()) manager->collect(prize.currency, prize.amount, true);
        UIGetItem::show();
        if (UIGetItem* const notice = UIGetItem::Instance()) notice->display(nullptr, prize.currency, prize.amount);
    }
    showInfo();
}

void UISpin::LateUpdate() {
    const YearData date = today();
    if (!paying_ && (date.day != shownFor_.day || date.month != shownFor_.month || date.year != shownFor_.year))
        showInfo();
}

void UISpin::showInfo() {
    shownFor_ = today();
    if (engine::ui::Button* const button = btnSpin.get()) button->setInteractable(paying_ || canSpin());
    if (engine::ui::Button* const button = btnClose.get()) button->setInteractable(!paying_);
    if (engine::ui::Text* const info = txtInfo.get()) info->setText(paying_ ? kSpinning : canSpin() ? kFree : kTomorrow);
}
