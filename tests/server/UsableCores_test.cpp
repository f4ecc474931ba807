// The cores a cgroup quota allows, and the affinity mask bounding the server's threads.
#include <gtest/gtest.h>

#include <sched.h>

#include "server/UsableCores.h"

namespace {

TEST(UsableCores, QuotaTextsGiveWholeCoresRoundedUp) {
    const struct {
        const char* text;
        std::optional<unsigned> cores;
    } cases[] = {
        {"200000 100000\n", 2U}, {"150000 100000", 2U}, {"50000 100000\n", 1U}, {"1 100000", 1U},
        {"max 100000\n", std::nullopt}, {"", std::nullopt}, {"100000", std::nullopt}, {"-5 100000", std::nullopt},
        {"100000 0", std::nullopt}, {"abc 100000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(server::quotaCores(c.text), c.cores) << c.text;
}

TEST(UsableCores, FollowTheAffinityMaskOfTheCallingThread) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the first CPU the thread may already use, as CPU 0 may be outside its mask.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned held = server::usableCores();
    // Restored before the checks, so later tests in this process don't inherit the one-CPU mask.
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(held, 1U);
    EXPECT_LE(server::usableCores(), static_cast<unsigned>(CPU_COUNT(&before)));
}

}  // namespace
