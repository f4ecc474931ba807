/*
 * Holds the run behind a hint, keeping the run's tutorial freeze, the engine's time scale and the
 * player's tutorial flag in step. Enabling takes the freeze, closes an open pause dialog and
 * blanks the panels; enablePanel then picks the hint. LateUpdate keeps time stopped while the hint
 * is listed and no pause is open, and hide lets time run before closing.
 */
#include "ui/screens/UITutorial.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"
#include "game/Player.h"
#include "ui/RunScreensUi.h"
#include "ui/screens/DialogListing.h"

namespace {

using Channel = Eventon<PlayerState>;

}  // namespace

void UITutorial::show() {
    Open();
    UITutorial* const live = Instance();
    // If the dialog did not open, stopping time here would leave the game frozen with no hint to
    // close.
    if (!isListed(live)) return;
    // A dead runner never acts on the hint: close it again at once.
    if (runnerIsDead()) {
        hide();
        return;
    }
    // After opening: closing the pause dialog on the way may have set the time scale.
    setTimeScale(0.0f);
}

void UITutorial::hide() {
    if (!pauseIsOpen()) setTimeScale(1.0f);
    Close();
}

void UITutorial::OnEnable() {
    holdRun(Freeze::tutorial, true);
    if (pauseIsOpen() && hidePause) hidePause();
    enablePanel("");
    if (!Singleton<GameMng>::Ins() || !gameObject().activeInHierarchy()) return;
    Channel::subscribe(Channel::Delegate::of<&UITutorial::onPlayerState>(this));
    subscribed = true;
}

void UITutorial::OnDisable() {
    holdRun(Freeze::tutorial, false);
    // OnEnable may return before subscribing, so the flag pairs each unsubscribe with a real
    // subscribe; the freeze above is released either way.
    if (!subscribed) return;
    Channel::unsubscribe(Channel::Delegate::of<&UITutorial::onPlayerState>(this));
    subscribed = false;
}

void UITutorial::LateUpdate() {
    // A closed dialog's object lives until the frame's end; without the list check it could set
    // the scale back to 0 after hide had set it to 1.
    if (isListed(this) && !pauseIsOpen()) setTimeScale(0.0f);
}

void UITutorial::enablePanel(const std::string& tutorial) {
    for (const auto* panel : {&jumpPanel, &rushPanel, &holdPanel})
        if (engine::GameObject* const object = panel->get()) object->setActive(false);
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (tutorial.empty() || !manager) return;
    const engine::Ref<engine::GameObject>* panel = nullptr;
    std::string next;
    if (tutorial == "jump") {
        panel = &jumpPanel;
        next = "rush";
    } else if (tutorial == "rush") {
        panel = &rushPanel;
        next = "hold";
    } else if (tutorial == "hold") {
        panel = &holdPanel;
        next = "done";
    } else {
        return;
    }
    if (engine::GameObject* const object = panel->get()) object->setActive(true);
    // The flag moves on as the hint appears, not when it closes: enablePanel("jump") stores "rush"
    // at once.
    manager->setTutorial(next);
}

void UITutorial::onPlayerState(PlayerState param) {
    if (param == PlayerState::die) Close();
}

void UITutorial::OnBackPressed() {
    if (!isCancel) return;
    recordInput(protocol::ReplayInput::closeHint);
    hide();
}

bool UITutorial::runnerIsDead() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    const Player* const runner = manager ? manager->getPlayer() : nullptr;
    return runner && runner->IsDie();
}

bool UITutorial::pauseIsOpen() { return pauseDialog && isListed(pauseDialog()); }

void UITutorial::setTimeScale(float scale) {
    if (engine::Engine* const engine = engine::Engine::instance()) engine->time().setTimeScale(scale);
}
