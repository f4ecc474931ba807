/*
 * Walks the intro's reward dialogs in a fixed order, daily, quests, then spin, making at most one
 * press a turn. Update() picks the turn and act() hands it to the current step's method. True
 * means the turn is used up, false moves on to the next step within the same turn. A method that
 * closes its dialog sets the next step itself, so that one starts a turn later.
 */
#include "bot/RewardBot.h"

#include "core/Singleton.h"
#include "bot/BotPress.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ScrollList.h"
#include "bot/ShopBot.h"
#include "meta/daily/DailyRewardTab.h"
#include "meta/daily/UIDailyReward.h"
#include "meta/quest/QuestAdapter.h"
#include "meta/model/QuestMng.h"
#include "meta/quest/UIQuest.h"
#include "meta/spin/UISpin.h"
#include "ui/UIIntro.h"
#include "ui/screens/UIGetItem.h"

namespace {

bool press(engine::ui::Button* target) { return pressShownButton(target); }

}  // namespace

bool RewardBot::busy() const {
    const UIIntro* const intro = UIIntro::Instance();
    if (!intro) return false;
    // A new intro counts as busy before its first turn, and an open dialog does even after the
    // step has moved past it.
    return visited.get() != intro || step != Step::done || UIQuest::Instance() || UIDailyReward::Instance() ||
           UISpin::Instance();
}

void RewardBot::Update() {
    UIIntro* const intro = UIIntro::Instance();
    if (!intro) return;
    if (const ShopBot* const shopper = Singleton<ShopBot>::Ins(); shopper && shopper->busy()) return;
    if (wait > 0) {
        --wait;
        return;
    }
    // The next 20 updates that get this far only count down, so the bot acts on the 21st.
    wait = kStepFrames;
    // An open notice takes the turn before any step does; the step stays where it was.
    if (UIGetItem* const notice = UIGetItem::Instance()) {
        press(notice->btnClose.get());
        return;
    }
    if (visited.get() != intro) {
        const engine::GameObject* const panel = intro->container.get();
        if (panel && !panel->activeInHierarchy()) return;  // already counting down
        // Set only once the panel is found open, so an intro whose panel is hidden starts no
        // round.
        visited = intro;
        step = Step::daily;
    }
    while (step != Step::done && !act(*intro)) step = static_cast<Step>(static_cast<int>(step) + 1);
}

bool RewardBot::act(UIIntro& intro) {
    switch (step) {
        case Step::daily: return atDaily(intro);
        case Step::quests: return atQuests(intro);
        case Step::spin: return atSpin(intro);
        case Step::done: return false;
    }
    return false;
}

bool RewardBot::atDaily(UIIntro& intro) {
    UIDailyReward* const dialog = UIDailyReward::Instance();
    if (!dialog) {
        if (!press(intro.btn7Day.get())) return false;
        return true;
    }
    // After a claim the step stays on daily, so a later turn comes back here and closes the dialog
    // once the cool-down holds.
    if (!dialog->IsCoolDown())
        for (DailyRewardTab* const tab : dialog->gameObject().scene().findAll<DailyRewardTab>())
            if (tab->index == dialog->getDay() && press(tab->btn.get())) return true;
    press(dialog->btnClose.get());
    step = Step::quests;
    return true;
}

bool RewardBot::atQuests(UIIntro& intro) {
    const QuestMng* const quests = Singleton<QuestMng>::Ins();
    UIQuest* const dialog = UIQuest::Instance();
    if (!dialog) {
        if (!quests || quests->GetRewards() == 0) return false;
        return press(intro.btnMission.get());
    }
    engine::ui::ScrollList* const list = dialog->scroll.get();
    for (int row = 0; list && quests && row < quests->getBases(); ++row) {
        if (!quests->IsDone(row) || quests->isReward(row)) continue;
        // A row without a view is scrolled to first: with items 100 high and 10 apart, row 3 needs
        // offset 330. The view is then asked for again.
        if (!list->viewFor(row)) list->setScrollOffset(static_cast<float>(row) * (list->itemHeight() + list->spacing()));
        engine::GameObject* const view = list->viewFor(row);
        QuestAdapter* const adapter = view ? view->getComponent<QuestAdapter>() : nullptr;
        // The index check keeps the press from landing on a view that stands for another row.
        if (adapter && adapter->index == row && press(adapter->btnReward.get())) return true;
    }
    press(dialog->btnClose.get());
    step = Step::spin;
    return true;
}

bool RewardBot::atSpin(UIIntro& intro) {
    UISpin* const dialog = UISpin::Instance();
    if (!dialog) return press(intro.btnSpin.get());
    // Uses the turn without a press, so the dialog is not closed while the wheel turns.
    if (dialog->spin && dialog->spin->isSpin) return true;  // watching it turn
    if (dialog->canSpin()) return press(dialog->btnSpin.get());
    press(dialog->btnClose.get());
    step = Step::done;
    return true;
}
