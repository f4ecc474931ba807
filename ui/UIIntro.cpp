/*
 * Runs the title screen: OnEnable wires the buttons, and a press on start hides the container and
 * lets countDown run, which calls onClose() at zero to open the HUD, publish play and close the
 * intro. The doors go through the UI manager's table, so this code knows none of the dialogs
 * behind them. The count-down shares delay, pauseCoroutine and txtDelay with the dialog by
 * reference.
 */
#include "ui/UIIntro.h"

#include <functional>

#include "core/Eventon.h"
#include "core/Events.h"
#include "core/Singleton.h"
#include "core/States.h"
#include "meta/model/QuestMng.h"
#include "meta/model/QuestReport.h"
#include "engine/ui/UiSystem.h"
#include "services/AudioMng.h"
#include "ui/UIMng.h"
#include "ui/UIPlay.h"

namespace {

/// A door's press: the opener the app put in the UI manager's table, when there is one.
std::function<void()> opener(std::function<void()> IntroDoors::*door) {
    // The table is read at the press, not at binding, so an opener filled in after OnEnable still
    // works.
    return [door] {
        const UIMng* const manager = UIMng::Instance();
        if (manager && manager->introDoors.*door) (manager->introDoors.*door)();
    };
}

}  // namespace

void UIIntro::OnEnable() {
    audio = Singleton<AudioMng>::Ins();
    settingBinding.bind(btnSetting.get(), opener(&IntroDoors::setting));
    startBinding.bind(btnStart.get(), [this] { onStartPressed(); });
    if (engine::ui::Button* const start = btnStart.get())
        start->setPressArea([this](engine::Vec2 point) { return startTakes(point); });
    missionBinding.bind(btnMission.get(), opener(&IntroDoors::mission));
    sevenDayBinding.bind(btn7Day.get(), opener(&IntroDoors::sevenDay));
    spinBinding.bind(btnSpin.get(), opener(&IntroDoors::spin));
    boardBinding.bind(btnBoard.get(), opener(&IntroDoors::board));
    showQuestMark();
    shopDoor.bind(btnShop.get(), opener(&IntroDoors::shop));
    enableContainer(true);
    if (AudioMng* const manager = audio.get()) manager->silent(Audio::Theme, true);
}

void UIIntro::OnDisable() {
    // The press area's function captures this dialog, so it is cleared before the dialog can go.
    if (engine::ui::Button* const start = btnStart.get()) start->setPressArea({});
    startBinding.unbind();
    settingBinding.unbind();
    shopDoor.unbind();
    missionBinding.unbind();
    sevenDayBinding.unbind();
    spinBinding.unbind();
    boardBinding.unbind();
}

void UIIntro::LateUpdate() {
    // The first intro after midnight starts the new day's quests, under an open quest list too.
    turnQuestDay();
    showQuestMark();
}

bool UIIntro::startTakes(engine::Vec2 canvasPoint) const {
    const engine::ui::UiSystem* const ui = engine::ui::UiSystem::current();
    if (!ui) return true;
    for (const engine::Ref<engine::ui::Button>* door : {&btnSetting, &btnMission, &btn7Day, &btnShop, &btnSpin, &btnBoard}) {
        const engine::ui::Button* const button = door->get();
        if (!button || !button->gameObject().activeInHierarchy()) continue;
        const std::optional<engine::ui::UiRect> rect = ui->rectOf(button->gameObject());
        if (!rect) continue;
        // A door at x 100 and 80 wide becomes x 84 and 112 wide, so the start button gives up
        // presses from 84 to 196.
        const engine::ui::UiRect grown{rect->x - kDoorMargin, rect->y - kDoorMargin, rect->w + 2.0f * kDoorMargin,
                                       rect->h + 2.0f * kDoorMargin};
        if (grown.contains(canvasPoint)) return false;
    }
    return true;
}

void UIIntro::showQuestMark() {
    engine::ui::Image* const mark = icoQuestDone.get();
    if (!mark) return;
    const QuestMng* const quests = Singleton<QuestMng>::Ins();
    const bool shown = quests && (quests->GetDones() > 0 || quests->GetRewards() > 0);
    // LateUpdate comes through here every time, so the object is touched only when the mark must
    // change.
    if (mark->gameObject().activeSelf() != shown) mark->gameObject().setActive(shown);
}

void UIIntro::onStartPressed() {
    // The first number must be shown here, as a step shows its number only after its second has
    // passed: 3 now, then 2, 1 and 0, where onClose() runs.
    showDelay();
    enableContainer(false);
    countDown.restart(1.0f);
    if (AudioMng* const manager = audio.get()) manager->silent(Audio::Theme, false);
    // The runner puts on the hat it wears.
    Eventon<ShopPanelAcceptEvent>::Trigger(ShopPanelAcceptEvent{});
}

void UIIntro::onClose() {
    // The HUD is opened before play is published, so that it can be there for whoever handles the
    // state.
    UIPlay::show();
    Eventon<GameState>::Trigger(GameState::play);
    Close();
}

void UIIntro::enableContainer(bool isEnable) {
    if (engine::GameObject* const panel = container.get()) panel->setActive(isEnable);
}


void UIIntro::showDelay() { countDown.showDelay(); }
