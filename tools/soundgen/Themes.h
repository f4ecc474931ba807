#pragma once

// The two looping theme tunes, at the mixer's rate (44100 Hz), so loading them converts nothing.

#include "Signal.h"

namespace soundgen {

inline constexpr int kThemeRate = 44100;

// Sunny seaside: C major, 105 bpm, eight bars.
Signal beachTheme();

// Evening street: A minor pentatonic over jazz changes, swung, 90 bpm, eight bars.
Signal streetTheme();

}  // namespace soundgen
