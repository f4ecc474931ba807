#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

/// Starts the first run the way the intro screen will: startGame, then a count-down of three
/// one-second steps in real time, then `play` is published. Stands in until the screens exist.
class RunStarter : public engine::Behaviour {
protected:
    void Start() override;

private:
    engine::Routine countDown();
};
