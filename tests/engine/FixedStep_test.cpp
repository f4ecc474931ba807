#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/loop/FrameService.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MotionBlend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

/// A display at `hz` whose present waits for its refresh: drawing a frame moves the hand
/// clock by one refresh (and by `stall` more on frame `stallFrame`). It also presses Space
/// on every seventh frame and lets it go on the next, as a player would between frames.
class FakeDisplay final : public FrameService {
public:
    FakeDisplay(ManualClock& clock, double hz, long stallFrame = -1, double stall = 0.0)
        : clock_(clock), period_(1.0 / hz), stallFrame_(stallFrame), stall_(stall) {}

    void render() override {
        const Engine* const engine = Engine::instance();
        stepsAtFrame.push_back(engine->time().frameCount());
        blends.push_back(engine->time().blend());
        // Wall time at this frame's start against the game time of the steps it ran.
        lags.push_back(clock_.now() - static_cast<double>(engine->time().frameCount()) * Time::kStep);
        Input* const input = Input::current();
        if (input && frames() % 7 == 0) {
            input->injectKey("Space", true);
            ++pressesMade;
        } else if (input && frames() % 7 == 1) {
            input->injectKey("Space", false);
        }
        clock_.advance(period_ + (frames() - 1 == stallFrame_ ? stall_ : 0.0));
    }
    bool pacesDisplay() const override { return true; }

    long frames() const { return static_cast<long>(stepsAtFrame.size()); }

    std::vector<long> stepsAtFrame;  // steps begun when each frame was drawn
    std::vector<double> blends;
    std::vector<double> lags;
    int pressesMade = 0;

private:
    ManualClock& clock_;
    double period_;
    long stallFrame_;
    double stall_;
};

/// Per-step rules of a small run: moves right by a fixed amount a step, jumps its body at
/// random moments, and counts the presses of Space it sees.
class Walker final : public Behaviour {
public:
    explicit Walker(Rigidbody2D& body) : body_(body) {}
    int pressesSeen = 0;

protected:
    void Update() override {
        if (const Input* const input = Input::current(); input && input->keyPressed("Space")) ++pressesSeen;
        if (Random::range(0, 40) == 0) body_.setVelocity({body_.velocity().x, 6.0f});
        transform().translate({0.12f, 0.0f, 0.0f});
    }

private:
    Rigidbody2D& body_;
};

struct Outcome {
    Vec3 walker;
    Vec3 body;
    double gameTime = 0.0;
    int pressesSeen = 0;
    bool operator==(const Outcome&) const = default;
};

constexpr long kSteps = 600;  // ten seconds of game time

struct World {
    Input input{960, 540};
    PhysicsWorld physics;
    std::optional<ManualClock> clock;
    std::optional<FakeDisplay> display;
    Engine engine;
    Walker* walker = nullptr;
    Rigidbody2D* body = nullptr;

    /// `hz` absent: fast mode, one step a frame.
    explicit World(std::optional<double> hz, long stallFrame = -1, double stall = 0.0)
        : clock(hz ? std::optional<ManualClock>(std::in_place) : std::nullopt),
          engine(EngineOptions{hz ? Pacing::Paced : Pacing::Fast, clock ? &*clock : nullptr}) {
        if (hz) display.emplace(*clock, *hz, stallFrame, stall);
        engine.addService(input);
        engine.addService(physics);
        if (display) engine.addService(*display);
        Random::seed(1);
        GameObject& ground = engine.scene().createObject("ground");
        ground.transform().setPosition({0.0f, -1.0f, 0.0f});
        ground.addComponent<BoxCollider2D>(Vec2{400.0f, 1.0f});
        GameObject& box = engine.scene().createObject("box");
        box.addComponent<BoxCollider2D>(Vec2{1.0f, 1.0f});
        body = &box.addComponent<Rigidbody2D>();
        walker = &engine.scene().createObject("walker").addComponent<Walker>(*body);
    }
    ~World() {
        if (display) engine.removeService(*display);
        engine.removeService(physics);
        engine.removeService(input);
    }

    Outcome run(long steps = kSteps) {
        engine.run(steps);
        return {walker->transform().position(), body->transform().position(), engine.time().unscaledTime(),
                walker->pressesSeen};
    }
};

}  // namespace

TEST(FixedStep, EveryRefreshRatePlaysTheSameStepsAtTheWallClocksSpeed) {
    const Outcome reference = [] {
        World fast(std::nullopt);
        const Outcome outcome = fast.run();
        EXPECT_EQ(fast.engine.stats().frames, kSteps);
        return outcome;
    }();

    for (const double hz : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(hz);
        World world(hz);
        const Outcome outcome = world.run();
        // The same game, step for step, whatever the display: only the presses differ.
        EXPECT_EQ(outcome.walker, reference.walker);
        EXPECT_EQ(outcome.body, reference.body);
        EXPECT_DOUBLE_EQ(outcome.gameTime, reference.gameTime);
        // Every frame, game time keeps to the wall clock within a step: ahead by at most the
        // step the frame just ran (the first one runs at once).
        for (const double lag : world.display->lags) {
            ASSERT_LE(lag, 1e-9);
            ASSERT_GE(lag, -Time::kStep - 1e-9);
        }
        // Every refresh is drawn: ten seconds of frames, and the blend stays in [0, 1].
        EXPECT_NEAR(static_cast<double>(world.display->frames()), 10.0 * hz, 2.0);
        for (const double b : world.display->blends) {
            ASSERT_GE(b, 0.0);
            ASSERT_LE(b, 1.0);
        }
        // Each press reaches exactly one step: none lost in frames that run no step, none seen
        // twice in frames that run several. The last press may still wait for its step.
        EXPECT_GE(outcome.pressesSeen, world.display->pressesMade - 1);
        EXPECT_LE(outcome.pressesSeen, world.display->pressesMade);
    }
}

TEST(FixedStep, AStallIsLetGoAfterFiveStepsAndTheGameGoesOnAtWallSpeed) {
    constexpr long kStallFrame = 100;
    World world(60.0, kStallFrame, 0.2);
    world.run();
    const std::vector<long>& steps = world.display->stepsAtFrame;
    ASSERT_GT(steps.size(), static_cast<std::size_t>(kStallFrame + 2));
    // The frame after the stall owes thirteen steps and runs five; the frames around it one.
    EXPECT_EQ(steps[kStallFrame] - steps[kStallFrame - 1], 1);
    EXPECT_EQ(steps[kStallFrame + 1] - steps[kStallFrame], StepPlanner::kMaxStepsPerFrame);
    EXPECT_EQ(steps[kStallFrame + 2] - steps[kStallFrame + 1], 1);
    // Eight steps of the stall are dropped, not raced after: the game then keeps the wall's pace.
    const std::vector<double>& lags = world.display->lags;
    EXPECT_NEAR(lags[kStallFrame + 1] - lags[kStallFrame - 1], 8 * Time::kStep, 1e-9);
    EXPECT_NEAR(lags.back(), lags[kStallFrame + 1], 1e-9);
}

TEST(FixedStep, PlannerOwesStepsByTheWallClockAndCapsAStall) {
    struct Case {
        const char* name;
        std::vector<double> frameTimes;
        std::vector<int> steps;
        double rate = 1.0;
    };
    const double s = Time::kStep;
    const Case cases[] = {
        {"first frame steps at once", {0.0}, {1}},
        {"120 Hz: every other frame", {0.0, s / 2, s, 1.5 * s, 2 * s}, {1, 0, 1, 0, 1}},
        {"30 Hz: two a frame", {0.0, 2 * s, 4 * s}, {1, 2, 2}},
        {"a stall runs five then goes on", {0.0, 20 * s, 21 * s}, {1, 5, 1}},
        {"a clock that goes back owes nothing", {1.0, 0.5, 0.5 + s}, {1, 0, 1}},
        {"watched at 2x: two a frame at 60 Hz", {0.0, s, 2 * s, 3 * s}, {1, 2, 2, 2}, 2.0},
        {"watched at 4x: four a frame", {0.0, s, 2 * s}, {1, 4, 4}, 4.0},
        {"held: none however long", {0.0, s, 10 * s, 100 * s}, {1, 0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepPlanner planner(s);
        planner.setRate(c.rate);
        for (std::size_t i = 0; i < c.frameTimes.size(); ++i) EXPECT_EQ(planner.plan(c.frameTimes[i]).steps, c.steps[i]) << i;
    }
}

TEST(FixedStep, MovingThingsAreDrawnBetweenTheirLastTwoStepsAndJumpsAreNot) {
    Engine engine;
    GameObject& walker = engine.scene().createObject("walker");
    GameObject& jumper = engine.scene().createObject("jumper");
    const SpriteRenderer* sprites[] = {&walker.addComponent<SpriteRenderer>(), &jumper.addComponent<SpriteRenderer>()};
    MotionBlend blend;
    blend.note(sprites, nullptr);
    walker.transform().setPosition({1.0f, 0.0f, 0.0f});
    jumper.transform().setPosition({19.2f, 0.0f, 0.0f});  // put back at a course's start, not moved
    GameObject& newcomer = engine.scene().createObject("newcomer");
    newcomer.transform().setPosition({3.0f, 0.0f, 0.0f});

    EXPECT_FLOAT_EQ(blend.drawnAt(walker.transform(), nullptr, 0.25).x, 0.25f);
    EXPECT_FLOAT_EQ(blend.drawnAt(walker.transform(), nullptr, 1.0).x, 1.0f);
    EXPECT_FLOAT_EQ(blend.drawnAt(jumper.transform(), nullptr, 0.25).x, 19.2f);
    EXPECT_FLOAT_EQ(blend.drawnAt(newcomer.transform(), nullptr, 0.25).x, 3.0f);
}
