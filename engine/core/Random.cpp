/*
 * Draws uniform integers and floats from two process-wide Mersenne Twister generators, one per
 * stream. Each draw builds a fresh distribution, so the generator's seed and count hold all the
 * state. Seeding resets both streams; saving and restoring touch only the run's.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

namespace {

/// The generator with a count of the numbers drawn from it: its seed and that count say
/// where it stands in a few bytes, where its own state takes 2.5 KiB.
class CountedGenerator {
public:
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }

    CountedGenerator() { seed(std::random_device{}()); }

    // Counts raw numbers rather than results, since a distribution may take several for one
    // result.
    result_type operator()() {
        ++draws_;
        return source_();
    }
    void seed(std::uint32_t seed) {
        source_.seed(seed);
        seed_ = seed;
        draws_ = 0;
    }
    RandomState state() const { return RandomState{seed_, draws_}; }
    void restore(const RandomState& state) {
        seed(state.seed);
        // Skips numbers without passing through operator(), so the count that seed() zeroed is set
        // by hand.
        source_.discard(state.draws);
        draws_ = state.draws;
    }

private:
    std::mt19937 source_;
    std::uint32_t seed_ = 0;
    std::uint64_t draws_ = 0;
};

CountedGenerator& generator(Random::Stream stream) {
    static CountedGenerator run;
    static CountedGenerator aside;
    return stream == Random::Stream::run ? run : aside;
}

}  // namespace

void Random::seed(std::uint32_t seed) {
    generator(Stream::run).seed(seed);
    generator(Stream::aside).seed(seed);
}

int Random::range(int minInclusive, int maxExclusive, Stream stream) {
    // An empty range draws nothing and leaves the count alone; past this check, maxExclusive - 1
    // cannot overflow.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(generator(stream));
}

float Random::rangeInclusive(float minInclusive, float maxInclusive, Stream stream) {
    // Negated so that a NaN bound also returns here, without a draw.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    std::uniform_real_distribution<float> pick(minInclusive, std::nextafter(maxInclusive, maxInclusive + 1.0f));
    return std::min(pick(generator(stream)), maxInclusive);
}

RandomState Random::state() { return generator(Stream::run).state(); }

void Random::restore(const RandomState& state) { generator(Stream::run).restore(state); }

}  // namespace engine
