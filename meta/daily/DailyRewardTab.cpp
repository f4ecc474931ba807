/*
 * Draws one day of the reward calendar and pays out its coins when pressed. The tab keeps no claim
 * state: display() derives its look from the open UIDailyReward's record through tabLook. A claim
 * updates that record and then raises an event on which the subscribed tabs redraw themselves.
 */
#include "meta/daily/DailyRewardTab.h"

#include <string>

#include "core/Eventon.h"
#include "core/Events.h"
#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "meta/daily/UIDailyReward.h"
#include "ui/screens/UIGetItem.h"

namespace {
using Channel = Eventon<DailyRewardTabDisplayEvent>;
constexpr engine::Color kShown{1.0f, 1.0f, 1.0f, 1.0f};
// Zero alpha hides a mark while its object stays active.
constexpr engine::Color kHidden{0.0f, 0.0f, 0.0f, 0.0f};
constexpr engine::Color kLocked{0.78f, 0.78f, 0.78f, 1.0f};
}  // namespace

void DailyRewardTab::OnEnable() {
    claimBinding.bind(btn.get(), [this] { claim(); });
    // There is no unsubscribe on disable, so the flag keeps a tab that is enabled again from
    // subscribing twice. The subscription lasts until OnDestroy.
    if (!subscribed_ && gameObject().activeInHierarchy()) {
        Channel::subscribe(Channel::Delegate::of<&DailyRewardTab::onRedisplay>(this));
        subscribed_ = true;
    }
    display();
}

void DailyRewardTab::OnDestroy() {
    if (subscribed_) Channel::unsubscribe(Channel::Delegate::of<&DailyRewardTab::onRedisplay>(this));
    subscribed_ = false;
}

void DailyRewardTab::onRedisplay(DailyRewardTabDisplayEvent) { display(); }

void DailyRewardTab::display() {
    // The index is the tab's place among its parent's children, so any other child placed ahead of
    // the tabs would shift their days. The first child gets index 0, the title "NGÀY 1" and 100
    // coins by default; an index past the seven rewards shows a blank amount.
    if (const engine::Transform* const parent = transform().parent()) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (&parent->child(i) == &transform()) index = i;
    }
    if (engine::ui::Text* const title = txtTitle.get()) title->setText("NGÀY " + std::to_string(index + 1));
    if (engine::ui::Text* const amount = txtReward.get())
        amount->setText(index >= 0 && index < static_cast<int>(rewards.size())
                            ? std::to_string(rewards[static_cast<std::size_t>(index)])
                            : std::string());
    const UIDailyReward* const dialog = UIDailyReward::Instance();
    // Without a dialog there is no record to judge by, so the marks, theme and button stay as they
    // were.
    if (!dialog) return;
    const dailyreward::TabLook look = dailyreward::tabLook(index, dialog->data);
    if (engine::ui::Image* const mark = imgSelect.get()) mark->setColor(look.select ? kShown : kHidden);
    if (engine::ui::Image* const mark = imgRewarded.get()) mark->setColor(look.rewarded ? kShown : kHidden);
    if (engine::ui::Image* const theme = imgTheme.get()) {
        theme->setSprite(look.select ? sprSelect : sprNormal);
        theme->setColor(look.interactable || look.select ? kShown : kLocked);  // a locked day looks it
    }
    if (engine::ui::Button* const button = btn.get()) button->setInteractable(look.interactable);
}

void DailyRewardTab::claim() {
    UIDailyReward* const dialog = UIDailyReward::Instance();
    GameMng* const manager = Singleton<GameMng>::Ins();
    // The cool-down is tested again here because the button only reflects the state at the last
    // display().
    if (!dialog || dialog->IsCoolDown() || index < 0 || index >= static_cast<int>(rewards.size()) || !manager) return;
    const std::int32_t amount = rewards[static_cast<std::size_t>(index)];
    {
        const saveslot::Together together;  // the coins and the day's claim land together
        manager->collect("coin", amount, true);
        // Must run before the event below, or the tabs would redraw from the record as it was
        // before the claim.
        dialog->onCoolDown();
    }
    UIGetItem::show();
    if (UIGetItem* const notice = UIGetItem::Instance()) notice->display(nullptr, "coin", amount);
    // This tab hears the event too when subscribed, so its own button and marks are updated by the
    // same path as the others.
    Channel::Trigger(DailyRewardTabDisplayEvent{});
}
