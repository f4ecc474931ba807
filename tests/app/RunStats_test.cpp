// The run's tally of pool copies alive at once: it is kept between counts, so every way a copy
// comes alive or goes must still reach the peak.
#include <gtest/gtest.h>

#include <string>

#include "app/RunStats.h"
#include "core/Eventon.h"
#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "services/PoolMember.h"

namespace {

class RunStatsPeaks : public ::testing::Test {
protected:
    RunStatsPeaks() : pool_(engine_.scene().createObject("pool")) {
        stats_ = &engine_.scene().createObject("stats").addComponent<RunStats>();
    }

    engine::GameObject& copy(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
        engine::GameObject& object =
            engine_.scene().createObject(name, parent ? &parent->transform() : nullptr, active);
        object.addComponent<PoolMember>().Init(&pool_.transform(), {1.0f, 1.0f, 1.0f}, name);
        return object;
    }

    std::size_t peak(const std::string& name) const {
        const auto it = stats_->peakAlive.find(name);
        return it == stats_->peakAlive.end() ? 0 : it->second;
    }

    engine::Engine engine_;
    engine::GameObject& pool_;
    RunStats* stats_ = nullptr;
};

TEST_F(RunStatsPeaks, EveryWayACopyComesAliveReachesThePeak) {
    engine::GameObject& first = copy("coin");
    copy("coin");
    copy("gem");
    engine_.step();
    EXPECT_EQ(peak("coin"), 2u);
    EXPECT_EQ(peak("gem"), 1u);

    first.setActive(false);
    engine_.step();
    engine_.step();  // nothing changes: the peak stays
    EXPECT_EQ(peak("coin"), 2u);

    // A piece built inactive: its coins count only once the piece itself turns on.
    engine::GameObject& piece = engine_.scene().createObject("piece", nullptr, false);
    copy("coin", &piece);
    copy("coin", &piece);
    engine_.step();
    EXPECT_EQ(peak("coin"), 2u) << "asleep under an inactive piece";
    piece.setActive(true);
    engine_.step();
    EXPECT_EQ(peak("coin"), 3u) << "the piece's activation reaches its children";

    first.setActive(true);
    engine_.step();
    EXPECT_EQ(peak("coin"), 4u) << "a copy switched back on";

    // Given back in the frame it came: heard while still alive, so it counts.
    engine::GameObject& brief = copy("coin");
    Eventon<PoolMemberOnReturn>::Trigger(PoolMemberOnReturn{engine::Ref<engine::Transform>(brief.transform())});
    EXPECT_FALSE(brief.activeInHierarchy());
    engine_.step();
    EXPECT_EQ(peak("coin"), 5u);
    EXPECT_EQ(peak("gem"), 1u);
}

}  // namespace
