/*
 * Checks that work split over threads gives the same result as a plain loop. The first tests drive
 * parallelFor with different worker and item counts and with callbacks that throw, and count the
 * hits per item so that a skipped or repeated item shows. The later ones move real transforms
 * under a shared parent through moveTowardsInParallel and compare world positions with worked
 * values or with moveTowards called one item at a time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/MoveTowards.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {

TEST(JobSystem, EveryItemRunsExactlyOnceWhateverTheWorkerCount) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        JobSystem jobs(workers);
        // 63 is not a multiple of the 16 passed below, so an uneven tail has to be covered. With 0
        // items the vector is empty, and a callback given a non-empty range would index past its
        // end.
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{10000}}) {
            std::vector<std::atomic<int>> hits(count);
            // Three calls on the same system: state left over from one call would show as a count
            // other than 3.
            for (int round = 0; round < 3; ++round)
                jobs.parallelFor(count, 16, [&](std::size_t b, std::size_t e) {
                    // The counters are atomic because ranges may run on different threads; two
                    // threads hitting one item still add up to 2.
                    for (std::size_t i = b; i < e; ++i) hits[i].fetch_add(1);
                });
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 3) << workers << " workers, item " << i;
        }
    }
}

TEST(JobSystem, AFailingRangeReachesTheCallerAfterEveryRangeHasStoppedAndTheSystemStaysUsable) {
    JobSystem jobs(3);
    for (int round = 0; round < 20; ++round) {
        // Every range fails, on whichever thread takes it; the work object dies with the call.
        EXPECT_THROW(jobs.parallelFor(10000, 16,
                                      [](std::size_t, std::size_t) { throw std::runtime_error("broken range"); }),
                     std::runtime_error);
    }
    std::vector<std::atomic<int>> hits(10000);
    jobs.parallelFor(hits.size(), 16, [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i) hits[i].fetch_add(1);
    });
    for (const std::atomic<int>& h : hits) ASSERT_EQ(h.load(), 1);
}

TEST(MoveTowards, StepsEachTransformTowardsItsTargetAndLandsWhenClose) {
    Engine engine;
    GameObject& parent = engine.scene().createObject("piece");
    parent.transform().setPosition({10, 0, 0});
    std::vector<Transform*> transforms;
    for (int i = 0; i < 200; ++i) {
        GameObject& item = engine.scene().createObject("item", &parent.transform());
        // World x alternates between 10 and 11, because the parent stands at x 10.
        item.transform().setLocalPosition({static_cast<float>(i % 2), 0, 0});
        transforms.push_back(&item.transform());
    }
    const std::vector<Vec3> targets(transforms.size(), Vec3{10, 3, 0});
    const std::vector<float> speeds(transforms.size(), 0.5f);
    moveTowardsInParallel(engine.jobs(), transforms, targets, speeds);
    EXPECT_EQ(transforms[0]->position(), (Vec3{10, 0.5f, 0}));
    // Odd items start at (11, 0, 0), about 3.16 from the target, so they need seven steps of 0.5.
    // Eleven calls bring them all there, and the extra ones must leave a landed item exactly on
    // its target.
    for (int i = 0; i < 10; ++i) moveTowardsInParallel(engine.jobs(), transforms, targets, speeds);
    for (const Transform* t : transforms) EXPECT_EQ(t->position(), (Vec3{10, 3, 0}));
}

// Below the inline size one thread moves the batch; above it the workers do. Either way the
// result is the same and readers of the change count see that something moved.
TEST(MoveTowards, InlineAndParallelBatchesGiveTheSameResultAndCountTheChange) {
    for (const std::size_t count : {std::size_t{3}, kMoveInlineBelow - 1, kMoveInlineBelow + 300}) {
        Engine engine;
        GameObject& parent = engine.scene().createObject("piece");
        parent.transform().setPosition({2, 1, 0});
        std::vector<Transform*> transforms;
        std::vector<Vec3> targets;
        for (std::size_t i = 0; i < count; ++i) {
            transforms.push_back(&engine.scene().createObject("item", &parent.transform()).transform());
            // Target y is 0 or less while each item starts at the parent's (2, 1, 0), so the
            // distance is at least 1. A step of 0.75 therefore moves every item and lands none.
            targets.push_back({static_cast<float>(i % 7), -static_cast<float>(i % 5), 0});
        }
        const std::vector<float> speeds(count, 0.75f);
        const std::uint64_t before = Transform::changeCount();
        moveTowardsInParallel(engine.jobs(), transforms, targets, speeds);
        EXPECT_GT(Transform::changeCount(), before) << count;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(transforms[i]->position(), moveTowards(Vec3{2, 1, 0}, targets[i], 0.75f)) << count << " #" << i;
    }
}

}  // namespace
