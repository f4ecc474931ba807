/*
 * Draws from one process-wide Mersenne Twister, created on first use, so a call to seed() governs
 * every later draw of either kind.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

namespace {
std::mt19937& generator() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}
}  // namespace

void Random::seed(std::uint32_t seed) { generator().seed(seed); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both of its ends, hence the - 1: range(0, 3) picks among 0, 1 and
    // 2.
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(generator());
}

float Random::rangeInclusive(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) return minInclusive;
    std::uniform_real_distribution<float> pick(minInclusive, std::nextafter(maxInclusive, maxInclusive + 1.0f));
    return std::min(pick(generator()), maxInclusive);
}

}  // namespace engine
