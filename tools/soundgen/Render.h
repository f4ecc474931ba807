#pragma once

// Writing a sound one sample at a time from a function of time.

#include <cstddef>
#include <cstdint>

#include "Signal.h"

namespace soundgen {

// Adds voice(t, dt) for t from 0 to `seconds` into `out` starting at `startSeconds`;
// dt is the sample period. `voice` may keep state (phases, filters) between calls.
template <class Voice>
void addVoice(Signal& out, double startSeconds, double seconds, Voice&& voice) {
    const std::size_t start = out.indexAt(startSeconds);
    const std::size_t count = static_cast<std::size_t>(seconds * out.sampleRate);
    const double dt = 1.0 / out.sampleRate;
    for (std::size_t i = 0; i < count && start + i < out.size(); ++i)
        out.samples[start + i] += voice(static_cast<double>(i) * dt, dt);
}

// A fresh noise seed for a note, fixed by where the note starts.
inline std::uint64_t seedFor(const Signal& out, double startSeconds, std::uint64_t salt) {
    return (static_cast<std::uint64_t>(out.indexAt(startSeconds)) << 8) ^ salt;
}

}  // namespace soundgen
