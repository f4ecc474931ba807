#pragma once

#include "game/RunFreeze.h"
#include "game/RunScreens.h"
#include "protocol/ReplayFile.h"

/// The run's screens as the UI layer opens them: the intro, splash, end and hint dialogs and
/// the HUD's animations. The UI manager owns one and lends it to the game manager.
class RunScreensUi final : public RunScreens {
public:
    void showIntro() override;
    void showSplash() override;
    void showEnd() override;
    void showTutorial(const std::string& tutorial) override;
    void hideTutorial() override;
    void activePower(bool isActive) override;
    void enableCloud(bool isEnable) override;
    void displayFx(const std::string& text) override;
};

/// A screen that holds the run tells the game manager as it opens and closes.
void holdRun(Freeze screen, bool isHeld);

/// A replay is being played: the run takes the replay's inputs only, never the player's.
bool replayPlaying();

/// Tells the game manager of a player's input to the run, for its replay.
void recordInput(protocol::ReplayInput input);
