#pragma once

#include <optional>
#include <vector>

#include "engine/physics/PhysicsArea.h"
#include "engine/scene/Behaviour.h"
#include "bot/AccountBot.h"
#include "bot/RunSim.h"

class GameMng;
class Player;
class UIPlay;

/// Plays the run the way a person does, through the HUD: a tap on the play area is the HUD's
/// jump (the first two presses jump, a later press held during the fall glides), the rush
/// button is pressed when the gauge is full, and the end screen's restart button after a
/// death. It judges only what lies ahead of the runner, through physics queries (RunSim).
/// `skill` is the share of its taps it gets right; a wrong one is dropped, and the bot then
/// stands idle for a moment, so that with less than 1 its runs end and restart.
class AutoPlay : public engine::Behaviour {
public:
    static constexpr int kReadEndFrames = 60;  ///< frames it looks at the end screen before restarting
    static constexpr int kBlunderFrames = 45;  ///< frames it stands idle after a wrong tap

    float skill = 1.0f;
    /// On the intro, before the first run: link this account through the settings dialog.
    std::optional<AccountBot> account;

protected:
    void Update() override;

private:
    /// Presses the open screen's way forward; true while a screen before the run is open.
    bool pressScreens();
    /// Does what an open tutorial hint asks; true while one is open.
    bool answerHint(UIPlay& hud);
    void play(Player& runner, UIPlay& hud);
    bool tryRush(Player& runner, UIPlay& hud, const RunnerPose& pose, const RunSim& sim);
    void press(Player& runner, UIPlay& hud, const std::vector<BotInput>& plan);
    /// Draws whether this tap goes wrong (never with a skill of 1).
    bool errs() const;
    RunnerPose readPose(Player& runner) const;

    engine::PhysicsArea near_;    ///< the colliders about the runner, gathered anew each frame
    SimTrace trace_;              ///< a plan's run that others go on from (kept for its buffers)
    std::vector<BotInput> plan_;  ///< what is left of the current plan, frames from now
    int endFrames_ = 0;
    int idleFrames_ = 0;
    bool holding_ = false;  ///< the press that glides is held
    bool pressed_ = false;  ///< a tap is down, to be lifted in the next frame
};
