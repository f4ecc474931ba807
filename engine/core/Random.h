#pragma once

#include <cstdint>

namespace engine {

/// Where the random source stands: the seed it started from and the numbers drawn since.
/// Restoring it makes the draws that follow repeat exactly.
struct RandomState {
    std::uint32_t seed = 0;
    std::uint64_t draws = 0;
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

/// The process's uniform random source. Unseeded it starts from a random device; `--seed`
/// seeds it so that a run repeats. Main thread only.
class Random {
public:
    static void seed(std::uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    /// A real number in [minInclusive, maxInclusive], both bounds included.
    static float rangeInclusive(float minInclusive, float maxInclusive);

    static RandomState state();
    /// Puts the source back where `state` says (the seed, then as many draws again).
    static void restore(const RandomState& state);
};

}  // namespace engine
