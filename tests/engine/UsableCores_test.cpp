// Pools of threads sized from the cores this process may use, not from the machine's.
#include <gtest/gtest.h>

#include <sched.h>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/UsableCores.h"

using namespace engine;

namespace {

TEST(UsableCores, ACgroupQuotaReadsAsWholeCoresRoundedUp) {
    const struct {
        std::string_view text;
        std::optional<unsigned> cores;
    } cases[] = {
        {"max 100000", std::nullopt},       // no quota
        {"max 100000\n", std::nullopt},
        {"200000 100000", 2u},
        {"150000 100000\n", 2u},
        {"100000 100000", 1u},
        {"5000 100000", 1u},                // a sliver of a core is still one
        {"1600000 100000", 16u},
        {"", std::nullopt},
        {"100000", std::nullopt},
        {"abc 100000", std::nullopt},
        {"100000 0", std::nullopt},
        {"-5 100000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(coresOfCpuMax(c.text), c.cores) << '"' << c.text << '"';
}

/// Holds the calling thread to the first `count` CPUs it may run on, restoring the mask after.
class HeldToCores {
public:
    explicit HeldToCores(int count) {
        CPU_ZERO(&before_);
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &before_)) CPU_SET(cpu, &narrowed), ++taken;
        held_ = sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
    }
    ~HeldToCores() { sched_setaffinity(0, sizeof before_, &before_); }
    HeldToCores(const HeldToCores&) = delete;
    HeldToCores& operator=(const HeldToCores&) = delete;
    bool held() const { return held_; }

private:
    cpu_set_t before_;
    bool held_ = false;
};

TEST(UsableCores, PoolsFollowTheAffinityMask) {
    const struct {
        int cores;
        unsigned workers;  // of a job system besides its caller
        unsigned spareBesidesTwo;
    } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}};
    const unsigned unheld = usableCores();  // a cgroup quota may allow fewer than the mask
    for (const auto& c : cases) {
        if (unheld < static_cast<unsigned>(c.cores)) GTEST_SKIP() << "only " << unheld << " cores to run on";
        const HeldToCores held(c.cores);
        ASSERT_TRUE(held.held());
        EXPECT_EQ(usableCores(), static_cast<unsigned>(c.cores));
        EXPECT_EQ(JobSystem::defaultWorkers(), c.workers) << c.cores << " cores";
        EXPECT_EQ(JobSystem().workerCount(), c.workers) << c.cores << " cores";
        EXPECT_EQ(spareCores(2, 7), c.spareBesidesTwo) << c.cores << " cores";
    }
    EXPECT_LE(spareCores(0, 3), 3u) << "never above the most asked for";
}

}  // namespace
