#pragma once

// Note names, the equal-tempered note table, and a compact text notation for melodies.

#include <string_view>
#include <vector>

namespace soundgen {

// "A4" -> 69, "C#3" -> 49, "Bb2" -> 46 (MIDI numbering). Throws std::invalid_argument.
int noteNumber(std::string_view name);

// Equal temperament, A4 = 440 Hz.
double noteFrequency(int midi);

struct Note {
    double startStep = 0.0;
    double lengthSteps = 1.0;
    int midi = 69;
    double velocity = 1.0;
};

// Space-separated events, each NOTES:STEPS[@VELOCITY], played one after another:
//   "E5:2 G5:1 r:3 C4+E4+G4:2@0.6"
// "r" is a rest; "+" stacks notes into a chord. Throws std::invalid_argument on a bad event.
std::vector<Note> parseMelody(std::string_view text, double startStep = 0.0);

// Drum grid, one character per step: 'x' a hit, 'o' a soft hit, '.' nothing.
std::vector<Note> parseHits(std::string_view grid, double startStep = 0.0);

}  // namespace soundgen
