#pragma once

// The two looping theme tunes, 22050 Hz.

#include "Signal.h"

namespace soundgen {

inline constexpr int kThemeRate = 22050;

// Sunny seaside: C major, 105 bpm, eight bars.
Signal beachTheme();

// Evening street: A minor pentatonic over jazz changes, swung, 90 bpm, eight bars.
Signal streetTheme();

}  // namespace soundgen
