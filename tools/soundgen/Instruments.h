#pragma once

// The voices the theme tunes are played with.

#include "Sequencer.h"

namespace soundgen {

// Beach
Instrument beachLead();      // soft pulse lead with a late vibrato
Instrument bouncyBass();     // short round triangle bass
Instrument offbeatStab();    // light chord chop on the off-beats
Instrument kickDrum();       // soft kick: a falling sine thump
Instrument shaker();         // short bright noise tick
Instrument clap();           // soft clap on the back beat

// Street
Instrument zitherPluck();    // plucked string that slides up into long notes and wavers
Instrument uprightBass();    // round plucked walking bass
Instrument electricPiano();  // mellow chord comping
Instrument rideCymbal();     // swung ride
Instrument brushSnare();     // brushed snare swish

}  // namespace soundgen
