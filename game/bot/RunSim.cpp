#include "game/bot/RunSim.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Layers.h"

namespace {

using engine::Collider2D;
using engine::Vec2;

bool isMoving(const Collider2D& collider) {
    const engine::Rigidbody2D* body = collider.attachedRigidbody();
    return body && body->bodyType() == engine::BodyType::Dynamic;
}

struct Box {
    Vec2 centre;
    Vec2 size;
};

// The body's test boxes for feet at `feet`.
Box deadlyBox(Vec2 feet) { return {{feet.x, feet.y + 0.7f}, {2.0f * RunSim::halfWidth + 0.2f, 1.6f}}; }
Box obstacleBox(Vec2 feet) { return {{feet.x + 0.05f, feet.y + 0.8f}, {2.0f * RunSim::halfWidth + 0.2f, 1.3f}}; }
Box wallBox(Vec2 feet) { return {{feet.x, feet.y + 0.8f}, {2.0f * RunSim::halfWidth, 1.1f}}; }
Box padBox(Vec2 feet) { return {{feet.x, feet.y + 0.5f}, {2.0f * RunSim::halfWidth, 0.9f}}; }

const engine::LayerMask kDeadly = engine::layerBit(layers::deadly);
const engine::LayerMask kObstacle = engine::layerBit(layers::obstacle);
const engine::LayerMask kGround = engine::layerBit(layers::ground);

bool anyIn(engine::PhysicsWorld& world, const engine::OverlapArea* near, Box box, engine::LayerMask mask,
           const std::function<bool(const Collider2D&)>& accept) {
    return near ? world.anyOverlapBox(*near, box.centre, box.size, 0.0f, mask, accept)
                : world.anyOverlapBox(box.centre, box.size, 0.0f, mask, accept);
}

/// Whether the box touches a collider of `mask` that is solid (or a trigger, when asked).
bool touches(engine::PhysicsWorld& world, const engine::OverlapArea* near, Box box, engine::LayerMask mask, bool triggers) {
    return anyIn(world, near, box, mask, [triggers](const Collider2D& collider) {
        return !isMoving(collider) && collider.isTrigger() == triggers;
    });
}

}  // namespace

bool RunSim::groundBetween(float x, float from, float to, float& top) const {
    const engine::LayerMask mask = engine::layerBit(layers::ground) | engine::layerBit(layers::obstacle);
    bool found = false;
    for (const float dx : {-halfWidth + 0.03f, 0.0f, halfWidth - 0.03f}) {
        const Vec2 origin{x + dx, from};
        // Triggers (pads) stop a ray too: step over them by casting again below.
        float start = from;
        for (int tries = 0; tries < 3; ++tries) {
            const auto hit = world_.raycast({origin.x, start}, {0.0f, -1.0f}, std::max(0.001f, start - to), mask);
            if (!hit || !hit->collider) break;
            if (hit->collider->isTrigger() || isMoving(*hit->collider)) {
                start = hit->point.y - 0.01f;
                if (start <= to) break;
                continue;
            }
            if (!found || hit->point.y > top) top = hit->point.y;
            found = true;
            break;
        }
    }
    return found;
}

bool RunSim::deadlyAt(Vec2 feet, const engine::OverlapArea* near) const {
    return anyIn(world_, near, deadlyBox(feet), kDeadly, [](const Collider2D& collider) { return !isMoving(collider); });
}

bool RunSim::obstacleAt(Vec2 feet, const engine::OverlapArea* near) const {
    return touches(world_, near, obstacleBox(feet), kObstacle, false);
}

bool RunSim::wallAt(Vec2 feet, const engine::OverlapArea* near) const {
    return touches(world_, near, wallBox(feet), kGround, false);
}

bool RunSim::padAt(Vec2 feet, const engine::OverlapArea* near) const {
    return touches(world_, near, padBox(feet), kGround, true);
}

void RunSim::gatherNear(Vec2 feet, engine::OverlapArea& near) const {
    Vec2 low{feet.x, feet.y};
    Vec2 high = low;
    for (const Box& box : {deadlyBox(feet), obstacleBox(feet), wallBox(feet), padBox(feet)}) {
        low = {std::min(low.x, box.centre.x - box.size.x * 0.5f), std::min(low.y, box.centre.y - box.size.y * 0.5f)};
        high = {std::max(high.x, box.centre.x + box.size.x * 0.5f), std::max(high.y, box.centre.y + box.size.y * 0.5f)};
    }
    // A margin past rounding: a collider the tests could meet is never left out.
    constexpr float kMargin = 0.1f;
    world_.gatherBox((low + high) * 0.5f, high - low + Vec2{2.0f * kMargin, 2.0f * kMargin}, kDeadly | kObstacle | kGround,
                     near);
}

SimOutcome RunSim::simulate(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn) const {
    SimOutcome out;
    Vec2 feet = pose.feet;
    float vy = pose.vy;
    bool grounded = pose.grounded;
    bool holding = pose.holding;
    bool holdPending = false;
    bool padUsed = false;
    bool left = !grounded;
    int groundedFrames = 0;
    const float floorLimit = pose.feet.y - 6.0f;
    engine::OverlapArea near;  // reused frame after frame

    for (int frame = 0; frame < horizon; ++frame) {
        for (const BotInput& input : plan) {
            if (input.frame != frame) continue;
            if (input.kind == BotInput::jump) {
                vy = jumpVelocity;
                grounded = false;
                holding = false;
                holdPending = false;
            } else {
                holdPending = true;
            }
        }
        if (holdPending && vy < 0.0f) {
            holding = true;
            holdPending = false;
        }
        if (frame > 0 || !grounded) {
            // Physics: gravity, then the move, then ground under the feet.
            const float scale = holding && vy < 0.0f ? holdGravity : downGravity;
            vy -= gravity * scale * dt;
            const float before = feet.y;
            feet.y += vy * dt;
            float top = 0.0f;
            if (vy <= 0.0f && groundBetween(feet.x, before + 0.02f, feet.y - 0.02f, top)) {
                feet.y = top;
                vy = 0.0f;
                if (!grounded && left && out.landFrame < 0) {
                    out.landFrame = frame;
                    out.landX = feet.x;
                }
                grounded = true;
                holding = false;
            } else if (grounded) {
                float under = 0.0f;
                if (!groundBetween(feet.x, feet.y + 0.05f, feet.y - 0.08f, under)) grounded = false;
            } else {
                grounded = false;
            }
        }
        if (!grounded && !left) {
            left = true;
            if (out.leaveFrame < 0) out.leaveFrame = frame;
        }
        feet.x += pose.speed;

        gatherNear(feet, near);
        if (deadlyAt(feet, &near) || obstacleAt(feet, &near) || wallAt(feet, &near) || feet.y < floorLimit) {
            out.failFrame = frame;
            return out;
        }
        if (!padUsed && padAt(feet, &near)) {
            padUsed = true;
            vy = jumpVelocity;
            grounded = false;
            left = true;
            if (out.leaveFrame < 0) out.leaveFrame = frame;
        }
        groundedFrames = grounded ? groundedFrames + 1 : 0;
        if (left && out.landFrame >= 0 && groundedFrames >= runOn) {
            out.safe = true;
            return out;
        }
    }
    // Never left the ground, or still in the air at the horizon: safe so far.
    out.safe = true;
    return out;
}
