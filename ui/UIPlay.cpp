#include "ui/UIPlay.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "game/Meter.h"
#include "game/Player.h"
#include "services/AnimatorMng.h"
#include "ui/UIMng.h"
#include "ui/RunScreensUi.h"
#include "ui/UIPause.h"
#include "ui/widgets/GameKeys.h"

namespace {
using GameStateChannel = Eventon<GameState>;

/// The runner of the run in progress, or nullptr.
Player* currentRunner() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    return manager ? manager->getPlayer() : nullptr;
}
}  // namespace

std::string UIPlay::meterText(float meter) { return std::to_string(roundMeter(meter)) + " mét"; }

void UIPlay::OnEnable() {
    pauseBinding.bind(btnPause.get(), [this] {
        if (!replayPlaying()) onPause();
    });
    rushBinding.bind(btnRush.get(), [this] {
        if (!replayPlaying()) onRush();
    });
    activePower(false);
    gameTouches_.clear();
    if (gameObject().activeInHierarchy())
        GameStateChannel::subscribe(GameStateChannel::Delegate::of<&UIPlay::onGameState>(this));
}

void UIPlay::OnDisable() {
    pauseBinding.unbind();
    rushBinding.unbind();
    GameStateChannel::unsubscribe(GameStateChannel::Delegate::of<&UIPlay::onGameState>(this));
}

void UIPlay::Update() {
    if (!replayPlaying()) {
        readJumpInput();
        readRunKeys();
    }
    const Player* const runner = currentRunner();
    if (!runner) return;
    if (engine::ui::Image* const gauge = imgPower.get()) gauge->setFillAmount(runner->getPower() / Cfg::maxPower);
    if (engine::ui::Text* const meter = txtMeter.get()) {
        // A new text only when the whole metres change, not every frame.
        if (const int metres = roundMeter(runner->getMeter()); metres != shownMetres_ || shownMeter_.empty()) {
            shownMeter_ = meterText(runner->getMeter());
            shownMetres_ = metres;
        }
        if (meter->text() != shownMeter_) meter->setText(shownMeter_);
    }
}

// A press that no button took starts a jump; lifting that same finger ends it. The jump keys
// and the controller's south button do the same, unless a text field has the keyboard.
void UIPlay::readJumpInput() {
    const engine::Input* const input = engine::Input::current();
    const engine::ui::UiSystem* const ui = engine::ui::UiSystem::current();
    if (!input || !ui) return;
    for (const engine::Touch& touch : input->touches()) {
        if (touch.phase == engine::TouchPhase::Ended && gameTouches_.erase(touch.id) > 0) jump(false);
    }
    // While the pause panel is up the run takes no jumps (Space included): a press then would
    // make the runner jump on resume.
    if (const GameMng* const manager = Singleton<GameMng>::Ins(); manager && manager->isFrozen(Mover::jumpInput))
        return;
    if (ui->gameTouchPressed())
        for (const engine::Touch& touch : input->touches())
            if (touch.phase == engine::TouchPhase::Began && !ui->touchIsOnUi(touch.id) &&
                gameTouches_.insert(touch.id).second)
                jump(true);
    if (ui->focusedField()) return;
    if (keyPressed(*input, GameKey::jump)) jump(true);
    if (keyReleased(*input, GameKey::jump)) jump(false);
}

// The pause and rush keys do what the buttons do, only while the buttons could be pressed
// (the HUD on top). Looking away (the window losing the focus, minimised, the app sent to the
// background) or a controller unplugged pauses as the pause button would; not under a hint
// or the end screen, which hold the run themselves.
void UIPlay::readRunKeys() {
    const engine::Input* const input = engine::Input::current();
    const UIMng* const screens = UIMng::Instance();
    if (!input || !screens) return;
    const bool lookedAway = input->sentAway() || input->padUnplugged();
    const bool pause = keyPressed(*input, GameKey::pause);
    const bool rush = !pause && keyPressed(*input, GameKey::rush);
    // Most frames ask for nothing: the open dialogs are looked at only when something was asked.
    if (!(lookedAway || pause || rush) || screens->topDialog() != this) return;
    if (lookedAway) {
        const GameMng* const manager = Singleton<GameMng>::Ins();
        const RunFreeze freeze = manager ? manager->getFreeze() : RunFreeze{};
        if (!freeze.has(Freeze::tutorial) && !freeze.has(Freeze::end)) onPause();
        return;
    }
    if (const engine::ui::UiSystem* const ui = engine::ui::UiSystem::current(); ui && ui->focusedField()) return;
    if (pause) {
        onPause();
        return;
    }
    if (rush) onRush();
}

void UIPlay::jump(bool isJump) {
    recordInput(isJump ? protocol::ReplayInput::press : protocol::ReplayInput::release);
    Player* const runner = currentRunner();
    if (!runner || runner->IsDie() || runner->IsRush()) return;
    if (runner->getJump() <= 1) {
        if (isJump) runner->setPlayerState(PlayerState::jump);
        return;
    }
    runner->holdJump(isJump);
}

void UIPlay::activePower(bool isActive) {
    if (engine::GameObject* const shown = power.get()) shown->setActive(isActive);
    AnimatorMng::Play(rush.get(), isActive ? "anim_rush_on" : "anim_rush_off");
}

void UIPlay::enableCloud(bool isEnable) { AnimatorMng::Play(cloud.get(), isEnable ? "anim_cloud" : "anim_cloud_out"); }

void UIPlay::displayFx(const std::string& text) {
    engine::ui::Text* const label = txtFx.get();
    if (text.empty() || !label || !fx) return;
    label->setText(text);
    // From its start each time: a notice that comes while the last one fades shows anew.
    if (fx->hasState("anim_fx_show")) fx->play("anim_fx_show", 0.0f);
}

void UIPlay::onGameState(GameState param) {
    if (param == GameState::reset) Close();
}

void UIPlay::onPause() {
    const Player* const runner = currentRunner();
    if (!runner || runner->IsDie()) return;
    UIPause::show();
}

void UIPlay::onRush() {
    recordInput(protocol::ReplayInput::rush);
    const Player* const runner = currentRunner();
    if (!runner || runner->IsDie()) return;
    activePower(false);
    Eventon<PlayerState>::Trigger(PlayerState::rush);
}
