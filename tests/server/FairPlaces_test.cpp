/*
 * Lets 12 threads compete for 2 places and checks that the highest number held at once is exactly
 * 2, neither more nor less.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/FairPlaces.h"

namespace {

TEST(FairPlaces, NeverLendsMorePlacesThanItHas) {
    server::FairPlaces places(2);
    std::atomic<int> holding = 0;
    std::atomic<int> most = 0;
    std::atomic<int> done = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i)
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                const server::FairPlaces::Place place(places);
                const int now = ++holding;
                int seen = most.load();
                // Raises the recorded maximum without a lock. A failed exchange reloads seen, so
                // the loop ends once this or a higher count is stored.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // Holding the place for a while makes the holders overlap.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                // Must come before the place is given back at the end of the scope, or the next
                // holder could be counted too early.
                --holding;
            }
            ++done;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(done, 12);
    EXPECT_EQ(most, 2);
}

}  // namespace
