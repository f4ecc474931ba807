#pragma once

// The short game sounds, 44100 Hz.

#include "Signal.h"

namespace soundgen {

inline constexpr int kEffectRate = 44100;

Signal click();         // UI tap
Signal collect();       // coin: two-note chime
Signal magnet();        // power-up whoosh with a rising shimmer
Signal rush();          // speed burst: rising swoosh over a low thump
Signal crash();         // stumble: thud and rattle
Signal collision();     // wooden knock
Signal boneBreak();     // crunchy crack
Signal platRunOn();     // jump pad: springy boing
Signal chainsaw();      // the chaser's saw revving
Signal cheer();         // reward fanfare over a crowd swell
Signal babyCrying();    // cartoon wail

// Runner voices; `pitch` scales the voice (1 = middle, higher is a higher voice).
Signal jumpHup(double pitch);
Signal getHitOof(double pitch);

}  // namespace soundgen
