// The random source's two streams: the run's can be put back where it stood, and draws aside
// never move it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

namespace {

using engine::Random;

std::vector<int> drawRun(int count) {
    std::vector<int> drawn;
    for (int i = 0; i < count; ++i) drawn.push_back(Random::range(0, 1000));
    return drawn;
}

TEST(RandomStreams, TheRunsStreamRestoredRepeatsItsDrawsWhateverWasDrawnAside) {
    for (const bool seeded : {false, true}) {  // unseeded first: nothing has seeded it in this process yet
        SCOPED_TRACE(seeded ? "seeded" : "from the random device");
        if (seeded) Random::seed(77);
        drawRun(13);
        static_cast<void>(Random::rangeInclusive(0.0f, 1.0f));
        const engine::RandomState at = Random::state();
        const std::vector<int> first = drawRun(50);
        for (int i = 0; i < 40; ++i) static_cast<void>(Random::range(0, 10, Random::Stream::aside));
        Random::restore(at);
        EXPECT_EQ(Random::state(), at);
        EXPECT_EQ(drawRun(50), first);
    }
}

TEST(RandomStreams, DrawsAsideLeaveTheRunsStreamWhereItStands) {
    Random::seed(5);
    const engine::RandomState before = Random::state();
    for (int i = 0; i < 100; ++i) static_cast<void>(Random::rangeInclusive(0.0f, 3.0f, Random::Stream::aside));
    EXPECT_EQ(Random::state(), before);
    const std::vector<int> run = drawRun(20);
    Random::seed(5);
    EXPECT_EQ(drawRun(20), run);
}

}  // namespace
