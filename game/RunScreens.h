#pragma once

#include <string>

/// What the run asks of its screens. The UI layer implements it and lends it to the game
/// manager while the screens are up (GameMng::setScreens); the run never names a screen class.
class RunScreens {
public:
    virtual ~RunScreens() = default;

    virtual void showIntro() = 0;
    virtual void showSplash() = 0;
    virtual void showEnd() = 0;
    /// Opens the hint dialog on the hint for `tutorial` ("jump", "rush" or "hold").
    virtual void showTutorial(const std::string& tutorial) = 0;
    /// Closes the hint dialog if it is open.
    virtual void hideTutorial() = 0;

    // The HUD's small animations; nothing when the HUD is not open.
    virtual void activePower(bool isActive) = 0;
    virtual void enableCloud(bool isEnable) = 0;
    virtual void displayFx(const std::string& text) = 0;
};
