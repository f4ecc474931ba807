#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "services/Audio.h"

/// One registered loop of the audio manager.
struct LoopClip {
    Audio audio = Audio::Sound;
    std::string clipName;
    engine::RoutineHandle loopCoroutine;  ///< the routine that plays the next repetition
};
