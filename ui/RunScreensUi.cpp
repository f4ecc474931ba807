/*
 * Passes calls between the run and the UI layer: the RunScreensUi methods open dialogs or act on
 * the live HUD, and the free functions report holds and inputs to the GameMng singleton. With no
 * HUD or no manager such a call does nothing, and replayPlaying() answers false.
 */
#include "ui/RunScreensUi.h"

#include "core/Singleton.h"
#include "game/GameMng.h"
#include "ui/UIEnd.h"
#include "ui/UIIntro.h"
#include "ui/UIPlay.h"
#include "ui/UISplash.h"
#include "ui/screens/UITutorial.h"

void RunScreensUi::showIntro() { UIIntro::show(); }

void RunScreensUi::showSplash() { UISplash::show(); }

void RunScreensUi::showEnd() { UIEnd::show(); }

void RunScreensUi::showTutorial(const std::string& tutorial) {
    UITutorial::show();
    // The instance is looked up after show(), not before, as the dialog may not exist until then;
    // without one the text is dropped.
    if (UITutorial* const hint = UITutorial::Instance()) hint->enablePanel(tutorial);
}

void RunScreensUi::hideTutorial() {
    if (UITutorial::Instance()) UITutorial::hide();
}

void RunScreensUi::activePower(bool isActive) {
    if (UIPlay* const hud = UIPlay::Instance()) hud->activePower(isActive);
}

void RunScreensUi::enableCloud(bool isEnable) {
    if (UIPlay* const hud = UIPlay::Instance()) hud->enableCloud(isEnable);
}

void RunScreensUi::displayFx(const std::string& text) {
    if (UIPlay* const hud = UIPlay::Instance()) hud->displayFx(text);
}

void holdRun(Freeze screen, bool isHeld) {
    if (GameMng* const manager = Singleton<GameMng>::Ins()) manager->holdRun(screen, isHeld);
}

bool replayPlaying() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    return manager && manager->isPlayback();
}

void recordInput(protocol::ReplayInput input) {
    if (GameMng* const manager = Singleton<GameMng>::Ins()) manager->recordInput(input);
}
