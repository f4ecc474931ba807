#include "ui/UIPause.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "core/States.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"
#include "ui/RunScreensUi.h"

namespace {
void setTimeScale(float scale) {
    if (engine::Engine* const engine = engine::Engine::instance()) engine->time().setTimeScale(scale);
}
}  // namespace

void UIPause::OnEnable() {
    holdRun(Freeze::pause, true);
    setTimeScale(0.0f);
    recordInput(protocol::ReplayInput::pause);
    // A paused game is often a game about to be left: keep its progress now.
    if (GameMng* const manager = Singleton<GameMng>::Ins()) manager->savePoint();
    // A replay's pause ends where the recorded one did, whatever is pressed.
    closeBinding.bind(btnClose.get(), [this] {
        if (!replayPlaying()) onResume();
    });
    resetBinding.bind(btnReset.get(), [this] {
        if (!replayPlaying()) restartGame();
    });
    introBinding.bind(btnIntro.get(), [this] {
        if (!replayPlaying()) restartGame();
    });
    if (engine::ui::Text* const text = txtDelay.get()) text->setText("");
    enableContainer(true);
}

void UIPause::OnDisable() {
    closeBinding.unbind();
    resetBinding.unbind();
    introBinding.unbind();
    holdRun(Freeze::pause, false);
}

void UIPause::showDelay() { countDown.showDelay(); }

void UIPause::Update() {
    const engine::Input* const input = engine::Input::current();
    if (!input || !(input->sentAway() || input->padUnplugged()) || replayPlaying()) return;
    // Counting down: the panel is hidden (or, in a layout without one, a step is running).
    const engine::GameObject* const panel = container.get();
    if (panel ? panel->activeSelf() : !pauseCoroutine) return;
    countDown.stop();
    delay = kCountDownSeconds;  // the player back gets the whole count-down again
    if (engine::ui::Text* const text = txtDelay.get()) text->setText("");
    enableContainer(true);
}

void UIPause::onResume() {
    showDelay();
    enableContainer(false);
    countDown.restart(1.0f);
}

void UIPause::onClose() {
    setTimeScale(1.0f);
    recordInput(protocol::ReplayInput::resume);
    Close();
}

void UIPause::restartGame() {
    setTimeScale(1.0f);
    Eventon<GameState>::Trigger(GameState::reset);
    if (GameMng* const manager = Singleton<GameMng>::Ins()) {
        manager->collect("coin", 0, true);
        manager->startGame();
    }
    Close();
}

void UIPause::enableContainer(bool isEnable) {
    if (engine::GameObject* const panel = container.get()) panel->setActive(isEnable);
}

