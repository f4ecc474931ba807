#pragma once

#include "core/States.h"
#include "game/RunFreeze.h"

/// Where the run stands: the game manager's state, the stuck pause while the course is laid
/// again, and the screens that hold the run. Together they answer whether the run is frozen,
/// and for what.
class RunState {
public:
    GameState state = GameState::none;
    bool isStuck = false;

    /// A screen that holds the run, as it opens (true) and closes (false).
    void hold(Freeze screen, bool isHeld) { screens_ = screens_.with(screen, isHeld); }

    RunFreeze freeze() const {
        return screens_.with(Freeze::stuck, isStuck)
            .with(Freeze::intro, state == GameState::intro)
            .with(Freeze::idle, state != GameState::intro && state != GameState::play);
    }

private:
    RunFreeze screens_;
};
