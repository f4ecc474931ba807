/*
 * Checks a pool that runs hashing jobs for many calling threads: a caller hands run a lambda and
 * gets back its return value or its exception. One test floods two threads with twelve callers to
 * measure how many jobs overlap; the other keeps a single thread busy so that a queue builds up in
 * a known order.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/HashingThreads.h"

namespace {

TEST(HashingThreads, RunNoMoreAtOnceThanThreadsAndHandBackResultsAndThrows) {
    server::HashingThreads hashing(2);
    std::atomic<int> holding = 0;
    std::atomic<int> most = 0;
    std::atomic<int> sum = 0;
    std::vector<std::thread> callers;
    for (int i = 0; i < 12; ++i)
        callers.emplace_back([&, i] {
            for (int round = 0; round < 10; ++round)
                sum += hashing.run([&] {
                    const int now = ++holding;
                    int seen = most.load();
                    // Raises most to now unless another job has already stored as much; a failed
                    // exchange reloads seen, so the loop ends once seen reaches now.
                    while (now > seen && !most.compare_exchange_weak(seen, now)) {
                    }
                    // Holding the thread for a while lets jobs overlap; without it most could stay
                    // at 1.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    --holding;
                    return i;
                });
        });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(most, 2);
    // Ten rounds of 0 + 1 + ... + 11 = 66 give 660, so no result was lost or doubled.
    EXPECT_EQ(sum, 10 * (0 + 11) * 12 / 2);
    EXPECT_THROW(hashing.run([]() -> int { throw std::runtime_error("bad hash"); }), std::runtime_error);
    EXPECT_EQ(hashing.run([] { return 7; }), 7);  // a throw does not lose the thread
}

TEST(HashingThreads, RunInArrivalOrderAtTheLowestPriority) {
    server::HashingThreads hashing(1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> gate = false;
    std::thread first([&] { hashing.run([&] { while (!gate) std::this_thread::yield(); return 0; }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the one thread holds the gate's work
    std::vector<std::thread> later;
    for (int i = 0; i < 5; ++i) {
        later.emplace_back([&, i] {
            hashing.run([&] {
                const std::lock_guard lock(mutex);
                order.push_back(i);
                return 0;
            });
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // each queued before the next
    }
    // Must come before the joins: the first job spins until then, and the five behind it cannot
    // start.
    gate = true;
    first.join();
    for (auto& thread : later) thread.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // Asked from inside a job, since the policy and, on Linux, the niceness belong to the thread
    // that runs it.
    const bool lowest = hashing.run([] {
        return sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) == 19;
    });
    EXPECT_TRUE(lowest);
}

}  // namespace
