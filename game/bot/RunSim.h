#pragma once

#include <vector>

#include "engine/math/Vec.h"

namespace engine {
class OverlapArea;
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

    explicit RunSim(engine::PhysicsWorld& world) : world_(world) {}

    /// Runs `plan` from `pose` for at most `horizon` frames; a landing counts as safe once the
    /// runner has stood `runOn` frames on ground afterwards.
    SimOutcome simulate(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn) const;

    /// The top of solid ground under (x, from) down to `to`, if any.
    bool groundBetween(float x, float from, float to, float& top) const;
    /// What the runner's body meets with its feet at `feet`. With `near` (gathered by
    /// gatherNear for these feet) the tests look only among those colliders: the same answer.
    bool deadlyAt(engine::Vec2 feet, const engine::OverlapArea* near = nullptr) const;
    bool obstacleAt(engine::Vec2 feet, const engine::OverlapArea* near = nullptr) const;
    bool wallAt(engine::Vec2 feet, const engine::OverlapArea* near = nullptr) const;
    bool padAt(engine::Vec2 feet, const engine::OverlapArea* near = nullptr) const;
    /// The colliders every test above may meet for feet at `feet`, found in one search.
    void gatherNear(engine::Vec2 feet, engine::OverlapArea& near) const;

private:
    engine::PhysicsWorld& world_;
};
