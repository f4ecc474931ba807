/*
 * Runs the daily free spin from press to payout. A press records the day as used, marks a prize as
 * owed and starts the wheel; the wheel then calls back on each turned frame to move the labels,
 * and once at rest to pay the slot it shows. The owed mark ties the steps together: while it is
 * set, presses only extend the spin, closing is blocked and the date check waits.
 */
#include "meta/spin/UISpin.h"

#include <cmath>
#include <numbers>

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/platform/LocalTime.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"
#include "ui/screens/UIGetItem.h"
#include "ui/widgets/ButtonLook.h"

namespace {

// Where a slot's label sits, as a share of the wheel's width from its centre: the icon near the
// rim, the amount between it and the hub.
constexpr float kIconFromCentre = 0.37f;
constexpr float kAmountFromCentre = 0.2f;
constexpr engine::Vec2 kIconSize{64.0f, 64.0f};
constexpr engine::Vec2 kAmountSize{120.0f, 56.0f};

engine::ui::RectTransform& addRect(engine::GameObject& object, engine::Vec2 size) {
    engine::ui::RectTransform& rect = object.addComponent<engine::ui::RectTransform>();
    rect.setSizeDelta(size);
    return rect;
}

/// Anchors `object` at `share` of its parent's width from the centre, `degrees` clockwise from
/// the top.
void placeAround(engine::GameObject& object, float share, float degrees) {
    engine::ui::RectTransform* const rect = object.getComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    // Sine goes to x and cosine to y because the angle starts at the top and runs clockwise. An
    // icon at 90 degrees lands at (0.87, 0.5), right of the centre; at 0 degrees it lands at (0.5,
    // 0.87).
    const engine::Vec2 at{0.5f + share * std::sin(radians), 0.5f + share * std::cos(radians)};
    // Equal minimum and maximum anchors pin the label to a point, so its size stays the one given
    // in addRect.
    rect->setAnchors(at, at);
}

YearData today() {
    const engine::DateTime now = engine::LocalTime::now();
    return YearData{now.day, now.month, now.year};
}

}  // namespace

void UISpin::OnEnable() {
    // With no stored record the date is all zeros, which matches no real day, so the first spin is
    // free.
    data = saveslot::load<SpinData>(Cfg::spinData).value_or(SpinData{});
    spinBinding.bind(btnSpin.get(), [this] { onSpinPressed(); });
    closeBinding.bind(btnClose.get(), [] { Close(); });
    if (LuckySpin* const wheel = spin.get()) {
        // Both callbacks hold this dialog's pointer, which is why OnDisable clears them.
        wheel->onStopped = [this](int slot) { onStopped(slot); };
        wheel->onTurned = [this] { placeSlotLabels(); };
    }
    makeSlotLabels();
    placeSlotLabels();
    showInfo();
}

void UISpin::makeSlotLabels() {
    const LuckySpin* const wheel = spin.get();
    engine::Transform* const turning = wheel ? wheel->container.get() : nullptr;
    // Labels from an earlier opening are kept; without this test each reopening would add a second
    // set.
    if (!turning || !slotLabels_.empty()) return;
    engine::Scene& scene = gameObject().scene();
    for (std::size_t slot = 0; slot < prizes.size(); ++slot) {
        const SpinPrize& prize = prizes[slot];
        const std::string name = "slot" + std::to_string(slot);
        engine::GameObject& iconObject = scene.createObject(name + "_icon", turning);
        addRect(iconObject, kIconSize);
        engine::ui::Image& icon = iconObject.addComponent<engine::ui::Image>();
        // Any currency other than "gem" gets the coin icon.
        icon.setSprite(prize.currency == "gem" ? sprGem : sprCoin);
        icon.setColor({1.0f, 1.0f, 1.0f, 1.0f});
        icon.setPreserveAspect(true);
        engine::GameObject& amountObject = scene.createObject(name + "_amount", turning);
        addRect(amountObject, kAmountSize);
        engine::ui::Text& amount = amountObject.addComponent<engine::ui::Text>();
        amount.setStyle(slotStyle);
        amount.setText(std::to_string(prize.amount));
        slotLabels_.push_back(SlotLabel{icon, amount});
    }
}

void UISpin::placeSlotLabels() {
    const LuckySpin* const wheel = spin.get();
    if (!wheel) return;
    for (std::size_t slot = 0; slot < slotLabels_.size(); ++slot) {
        // The wheel turns anticlockwise by its angle, so slot i stands i slots clockwise of the
        // top less that angle.
        const float degrees = wheel->angle * static_cast<float>(slot) - wheel->currentAngle;
        if (engine::ui::Image* const icon = slotLabels_[slot].icon.get()) placeAround(icon->gameObject(), kIconFromCentre, degrees);
        if (engine::ui::Text* const amount = slotLabels_[slot].amount.get())
            placeAround(amount->gameObject(), kAmountFromCentre, degrees);
    }
}

void UISpin::OnDisable() {
    spinBinding.unbind();
    closeBinding.unbind();
    if (LuckySpin* const wheel = spin.get()) {
        wheel->onStopped = nullptr;
        wheel->onTurned = nullptr;
    }
}

bool UISpin::canSpin() const { return data.hasFreeSpin(engine::LocalTime::now()); }

void UISpin::onSpinPressed() {
    LuckySpin* const wheel = spin.get();
    if (!wheel) return;
    // This test comes before canSpin because the day's spin is already recorded as used by now;
    // the other order would refuse every extending press.
    if (paying_) {
        wheel->OnSpin();  // runs on, for the same prize
        return;
    }
    if (!canSpin()) return;
    // The day's spin is taken as it starts, so closing the game mid-turn cannot give a second one.
    data.spent(engine::LocalTime::now());
    XmlIO::SetPrefs(Cfg::spinData, data);
    // Set before showInfo, which reads it to choose the text and lock the close button.
    paying_ = true;
    wheel->OnSpin();
    showInfo();
}

void UISpin::onStopped(int slot) {
    if (!paying_) return;
    // Cleared before paying, so one paid spin gives one prize however often it was extended.
    paying_ = false;
    // The wheel counts its slots by its weights, not by the prizes, so a slot without a prize pays
    // nothing.
    if (slot >= 0 && static_cast<std::size_t>(slot) < prizes.size()) {
        const SpinPrize& prize = prizes[static_cast<std::size_t>(slot)];
        // The prize is credited before the notice opens and does not depend on the notice being
        // there.
        if (GameMng* const manager = Singleton<GameMng>::Ins()) manager->collect(prize.currency, prize.amount, true);
        UIGetItem::show();
        if (UIGetItem* const notice = UIGetItem::Instance()) notice->display(nullptr, prize.currency, prize.amount);
    }
    showInfo();
}

void UISpin::LateUpdate() {
    const YearData date = today();
    // A change of date during a paid spin is picked up when the wheel stops, since onStopped
    // refreshes the texts itself.
    if (!paying_ && (date.day != shownFor_.day || date.month != shownFor_.month || date.year != shownFor_.year))
        showInfo();
}

void UISpin::showInfo() {
    // Remembering the date here keeps LateUpdate from refreshing again on every frame of the same
    // day.
    shownFor_ = today();
    // The button stays live during a paid spin although the day's spin is gone, because a press
    // then extends it.
    if (engine::ui::Button* const button = btnSpin.get()) showInteractable(*button, paying_ || canSpin());
    if (engine::ui::Button* const button = btnClose.get()) button->setInteractable(!paying_);
    if (engine::ui::Text* const info = txtInfo.get()) info->setText(paying_ ? kSpinning : canSpin() ? kFree : kTomorrow);
}
