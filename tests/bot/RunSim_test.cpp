// The bot's look-ahead: a plan that goes on from another's run must end exactly as its own run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsArea.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Layers.h"
#include "bot/RunSim.h"

namespace {

using engine::Vec2;

/// A short course: ground to x 6, a gap, ground on from x 9 with a pad, a wall step at x 14 and
/// a spike at x 18. The world is declared first, so it outlives the scene.
struct Course {
    engine::PhysicsWorld physics;
    engine::Engine engine;

    Course() {
        engine.addService(physics);
        block({3, -0.5f}, {6, 1}, layers::ground);
        block({15, -0.5f}, {12, 1}, layers::ground);
        block({11, 0.1f}, {0.6f, 0.2f}, layers::ground, true);  // the pad
        block({14.5f, 0.5f}, {1, 1}, layers::ground);          // a step up
        block({18, 0.4f}, {0.4f, 0.8f}, layers::deadly);
    }
    void block(Vec2 centre, Vec2 size, int layer, bool trigger = false) {
        engine::GameObject& object = engine.scene().createObject("block");
        object.setLayer(layer);
        object.transform().setPosition(engine::Vec3(centre));
        object.addComponent<engine::BoxCollider2D>(size).setTrigger(trigger);
    }
};

std::vector<std::vector<BotInput>> plans() {
    std::vector<std::vector<BotInput>> made{{}, {{0, BotInput::jump}}, {{0, BotInput::hold}}, {{3, BotInput::jump}}};
    for (int second = 1; second <= 40; second += 3) {
        made.push_back({{0, BotInput::jump}, {second, BotInput::jump}});
        made.push_back({{0, BotInput::jump}, {second, BotInput::jump}, {second + 1, BotInput::hold}});
        made.push_back({{0, BotInput::jump}, {second, BotInput::hold}, {second, BotInput::jump}});
        made.push_back({{0, BotInput::jump}, {second, BotInput::jump}, {second, BotInput::hold}});
    }
    return made;
}

std::string describe(const SimOutcome& o) {
    return (o.safe ? "safe" : "unsafe") + std::string(" fail ") + std::to_string(o.failFrame) + " leave " +
           std::to_string(o.leaveFrame) + " land " + std::to_string(o.landFrame) + " at " + std::to_string(o.landX);
}

TEST(RunSim, APlanGoingOnFromAnothersRunEndsAsItsOwnRun) {
    Course course;
    engine::PhysicsArea near;
    const RunSim sim(course.physics, near);
    RunnerPose ground;
    ground.feet = {1, 0};
    RunnerPose beforeGap = ground;
    beforeGap.feet.x = 5.4f;
    RunnerPose falling = ground;
    falling.feet = {6.5f, 1.5f};
    falling.vy = -2;
    falling.grounded = false;
    RunnerPose rising = falling;
    rising.vy = 9;
    rising.holding = true;
    const std::vector<std::vector<BotInput>> all = plans();
    int parted = 0;  // pairs whose runs part before either ends: resumed from a frame of the trace
    for (const RunnerPose& pose : {ground, beforeGap, falling, rising}) {
        for (const int horizon : {30, 150}) {
            for (const auto& base : all) {
                SimTrace trace;
                const SimOutcome traced = sim.simulate(pose, base, horizon, 6, trace);
                ASSERT_EQ(describe(traced), describe(sim.simulate(pose, base, horizon, 6)));
                for (const auto& plan : all) {
                    const SimOutcome own = sim.simulate(pose, plan, horizon, 6);
                    const SimOutcome like = sim.simulateLike(trace, plan);
                    ASSERT_EQ(describe(like), describe(own))
                        << "from x " << pose.feet.x << " horizon " << horizon << ", plans of " << base.size() << " and "
                        << plan.size() << " presses";
                    if (describe(own) != describe(traced)) ++parted;
                }
            }
        }
    }
    EXPECT_GT(parted, 0) << "the course never tells the plans apart";
}

}  // namespace
