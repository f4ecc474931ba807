#pragma once

// A few voices playing notes on a step grid, rendered into one looping clip.

#include <functional>
#include <vector>

#include "Notes.h"
#include "Signal.h"

namespace soundgen {

// Plays one note into `out`: starts at `startSeconds`, key held for `gateSeconds`.
using Instrument = std::function<void(Signal& out, double startSeconds, double gateSeconds,
                                      double frequencyHz, double velocity)>;

struct Voice {
    Instrument instrument;
    std::vector<Note> notes;
    double gain = 1.0;
};

struct Song {
    int sampleRate = 22050;
    int samplesPerStep = 0;  // a whole number, so the loop length is exact
    int loopSteps = 0;
    double tailSeconds = 2.0;  // time left for the last notes to ring out before folding
    std::vector<Voice> voices;
};

// Renders every voice and folds the tail onto the start: the result loops seamlessly and
// lasts exactly loopSteps * samplesPerStep samples.
Signal renderSong(const Song& song);

}  // namespace soundgen
