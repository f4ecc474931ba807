#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

/// Starts every run the way the intro screen will: startGame (unless the UI manager already
/// started it), then, whenever a run waits in the intro state, a count-down of three one-second
/// steps in real time, the HUD and `play`. Stands in until the intro screen exists.
class RunStarter : public engine::Behaviour {
protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine countDown();

    bool counting_ = false;
};
