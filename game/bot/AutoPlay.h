#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/bot/RunSim.h"

class GameMng;
class Player;

/// Plays the run the way a person does, through the runner's own inputs: a tap is
/// setPlayerState(jump) (twice at most in the air), a hold during the fall is holdJump(true),
/// and the rush fires when the gauge is full. It judges only what lies ahead of the runner,
/// through physics queries (RunSim). Before a run it presses the screens' buttons as a tap
/// would: the splash's next button once it shows, the intro's start button. After a death it
/// restarts like the end screen's button: reset, then startGame, which reopens the intro.
class AutoPlay : public engine::Behaviour {
public:
    static constexpr int kRestartFrames = 300;  ///< the end screen shows after four seconds

protected:
    void Update() override;

private:
    void startRun(GameMng& manager);
    /// Presses the open screen's way forward; true while a screen before the run is open.
    bool pressScreens();
    void play(Player& runner);
    bool tryRush(Player& runner, const RunnerPose& pose, const RunSim& sim);
    void press(Player& runner, const std::vector<BotInput>& plan);
    RunnerPose readPose(Player& runner) const;

    std::vector<BotInput> plan_;  ///< what is left of the current plan, frames from now
    int deadFrames_ = 0;
    bool holding_ = false;
    bool restartPending_ = false;  ///< a reset was published; start the next run
};
