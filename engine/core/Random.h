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

/// The process's uniform random sources. Unseeded they start from a random device; `--seed`
/// seeds them so that a run repeats. Main thread only.
///
/// Two streams: the run's, which only what a run does draws from (the courses), so that a
/// replay that restores it meets the same draws; and one aside, for what happens around runs
/// (the wheel, the end screen's title, a bot's blunders), which may come at any moment.
class Random {
public:
    enum class Stream { run, aside };

    /// Seeds both streams (the aside one with the same seed).
    static void seed(std::uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive, Stream stream = Stream::run);
    /// A real number in [minInclusive, maxInclusive], both bounds included.
    static float rangeInclusive(float minInclusive, float maxInclusive, Stream stream = Stream::run);

    /// Where the run's stream stands.
    static RandomState state();
    /// Puts the run's stream back where `state` says (the seed, then as many draws again).
    static void restore(const RandomState& state);
};

}  // namespace engine
