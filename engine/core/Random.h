#pragma once

#include <cstdint>

namespace engine {

/// The process's uniform random source. Unseeded it starts from a random device; `--seed`
/// seeds it so that a run repeats. Main thread only.
class Random {
public:
    static void seed(std::uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    /// A real number in [minInclusive, maxInclusive], both bounds included.
    static float rangeInclusive(float minInclusive, float maxInclusive);
};

}  // namespace engine
