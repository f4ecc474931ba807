#include "ui/UIIntro.h"

#include <functional>
#include <string>

#include "core/Eventon.h"
#include "core/Events.h"
#include "core/Singleton.h"
#include "core/States.h"
#include "meta/model/QuestMng.h"
#include "services/AudioMng.h"
#include "ui/UIMng.h"
#include "ui/UIPlay.h"

namespace {

/// A door's press: the opener the app put in the UI manager's table, when there is one.
std::function<void()> opener(std::function<void()> IntroDoors::*door) {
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
    missionBinding.bind(btnMission.get(), opener(&IntroDoors::mission));
    sevenDayBinding.bind(btn7Day.get(), opener(&IntroDoors::sevenDay));
    spinBinding.bind(btnSpin.get(), opener(&IntroDoors::spin));
    showQuestMark();
    shopDoor.bind(btnShop.get(), opener(&IntroDoors::shop));
    enableContainer(true);
    if (AudioMng* const manager = audio.get()) manager->silent(Audio::Theme, true);
}

void UIIntro::OnDisable() {
    startBinding.unbind();
    settingBinding.unbind();
    shopDoor.unbind();
    missionBinding.unbind();
    sevenDayBinding.unbind();
    spinBinding.unbind();
}

void UIIntro::showQuestMark() {
    engine::ui::Image* const mark = icoQuestDone.get();
    if (!mark) return;
    const QuestMng* const quests = Singleton<QuestMng>::Ins();
    const bool shown = quests && (quests->GetDones() > 0 || quests->GetRewards() > 0);
    if (mark->gameObject().activeSelf() != shown) mark->gameObject().setActive(shown);
}

void UIIntro::onStartPressed() {
    showDelay();
    enableContainer(false);
    stop();
    pauseCoroutine = startRoutine(onDelayCount(1.0f));
    if (AudioMng* const manager = audio.get()) manager->silent(Audio::Theme, false);
    // The runner puts on the hat it wears.
    Eventon<ShopPanelAcceptEvent>::Trigger(ShopPanelAcceptEvent{});
}

engine::Routine UIIntro::onDelayCount(float time) {
    if (!gameObject().activeInHierarchy()) co_return;
    co_await engine::WaitRealtime(time);
    // The handle is this very step: stopping it ends the step at its next wait, after the
    // lines below have run.
    stop();
    --delay;
    showDelay();
    if (delay <= 0)
        onClose();
    else
        pauseCoroutine = startRoutine(onDelayCount(time));
    if (AudioMng* const manager = Singleton<AudioMng>::Ins()) manager->Play(Audio::Sound, "click", false);
}

void UIIntro::onClose() {
    UIPlay::show();
    Eventon<GameState>::Trigger(GameState::play);
    Close();
}

void UIIntro::enableContainer(bool isEnable) {
    if (engine::GameObject* const panel = container.get()) panel->setActive(isEnable);
}

void UIIntro::stop() {
    if (pauseCoroutine) stopRoutine(pauseCoroutine);
    pauseCoroutine = {};
}

void UIIntro::showDelay() {
    if (engine::ui::Text* const text = txtDelay.get()) text->setText(std::to_string(delay));
}
