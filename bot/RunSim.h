#pragma once

#include <vector>

#include "engine/math/Vec.h"

namespace engine {
class PhysicsArea;
class PhysicsWorld;
}

/// What the bot presses, frame by frame from now: a jump, and a hold that starts once the
/// runner falls.
struct BotInput {
    int frame = 0;
    enum Kind { jump, hold } kind = jump;
};

/// The runner's vertical state as the bot reads it off the scene.
struct RunnerPose {
    engine::Vec2 feet;   ///< the bottom centre of the body collider
    float vy = 0.0f;     ///< world units per second
    float speed = 0.12f; ///< world units per frame
    bool grounded = true;
    bool holding = false;
};

/// How a pressed plan turns out, seen through the physics world's queries ahead of the runner.
struct SimOutcome {
    bool safe = false;      ///< no deadly contact, no stumble, no fall, landed and ran on
    int failFrame = -1;     ///< the frame of the first deadly contact, stumble or fall
    int leaveFrame = -1;    ///< the first frame without ground under the feet (no plan: the edge)
    int landFrame = -1;     ///< the frame it stood on ground again after leaving it
    float landX = 0.0f;
};

/// A simulated run's state at the start of one frame: all it needs to go on from there.
struct SimState {
    engine::Vec2 feet;
    float vy = 0.0f;
    bool grounded = true;
    bool holding = false;
    bool holdPending = false;
    bool padUsed = false;
    bool left = false;
    int groundedFrames = 0;
    SimOutcome out;
};

/// One simulated run kept frame by frame (RunSim::simulate), so that a plan that presses the
/// same for its first frames goes on from where the two part instead of running them again.
class SimTrace {
private:
    friend class RunSim;
    RunnerPose pose_;
    int horizon_ = 0;
    int runOn_ = 0;
    std::vector<BotInput> plan_;
    std::vector<SimState> starts_;  // at the start of every frame it ran
    SimOutcome outcome_;
};

/// Plays the runner's motion forward the way the game moves it: x by its speed every frame,
/// y by gravity (scale 4, 0.8 while holding during a fall), a jump sets the rise to 14, a pad
/// throws it up; contacts come from box and ray queries on the layers ground (0), obstacle (6)
/// and deadly (7). Dynamic bodies (the chaser) are never counted as ground or danger.
class RunSim {
public:
    static constexpr float jumpVelocity = 14.0f;
    static constexpr float gravity = 9.81f;
    static constexpr float downGravity = 4.0f;
    static constexpr float holdGravity = 0.8f;
    static constexpr float dt = 1.0f / 60.0f;
    static constexpr float halfWidth = 0.3f;
    static constexpr float height = 1.4f;

    /// Asks `world` through `near`, the colliders gathered about the runner as the queries
    /// need them (forgotten here). The world must not change while this RunSim is asked: make
    /// a new one each frame.
    RunSim(engine::PhysicsWorld& world, engine::PhysicsArea& near);

    /// Runs `plan` from `pose` for at most `horizon` frames; a landing counts as safe once the
    /// runner has stood `runOn` frames on ground afterwards.
    SimOutcome simulate(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn) const;
    /// simulate, kept in `trace` for simulateLike.
    SimOutcome simulate(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn,
                        SimTrace& trace) const;
    /// What simulate gives for `plan` from the pose, horizon and run-on of `trace`; the frames
    /// before `plan` parts from the traced one are taken from the trace.
    SimOutcome simulateLike(const SimTrace& trace, const std::vector<BotInput>& plan) const;

    /// The top of solid ground under (x, from) down to `to`, if any.
    bool groundBetween(float x, float from, float to, float& top) const;
    /// Whether the runner's body, with its feet at `feet`, meets a wall of solid ground.
    bool wallAt(engine::Vec2 feet) const;

private:
    /// Runs `plan` on from `state` at frame `first`; keeps the state of every frame in `starts`.
    SimOutcome run(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn, SimState state,
                   int first, std::vector<SimState>* starts) const;
    /// Gathers the colliders about the box from `low` to `high` (and a stretch ahead) unless
    /// `near_` holds them already: one search of the world serves many frames' queries.
    void keepNear(engine::Vec2 low, engine::Vec2 high) const;
    /// keepNear for every body test at `feet`, and for the next frame's ground rays there.
    void keepNearFeet(engine::Vec2 feet) const;
    enum class Test { deadly, obstacle, wall, pad };
    /// One body test at `feet`, asked through `near_` as it is.
    bool meets(Test test, engine::Vec2 feet) const;
    struct Contacts {
        bool harm = false;  ///< deadly, an obstacle or a wall
        bool pad = false;
    };
    /// Every body test at `feet` at once, through `near_` as it is.
    Contacts contactsAt(engine::Vec2 feet) const;

    engine::PhysicsWorld& world_;
    engine::PhysicsArea& near_;  // answers the same as the world, only sooner
};
