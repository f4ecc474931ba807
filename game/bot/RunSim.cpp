#include "game/bot/RunSim.h"

#include <algorithm>
#include <cmath>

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

/// Whether the box touches a collider of `mask` that is solid (or a trigger, when asked).
bool touches(engine::PhysicsWorld& world, Vec2 centre, Vec2 size, engine::LayerMask mask, bool triggers) {
    return world.anyOverlapBox(centre, size, 0.0f, mask, [triggers](const Collider2D& collider) {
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

bool RunSim::deadlyAt(Vec2 feet) const {
    const engine::LayerMask mask = engine::layerBit(layers::deadly);
    const Vec2 centre{feet.x, feet.y + 0.7f};
    const Vec2 size{2.0f * halfWidth + 0.2f, 1.6f};
    return world_.anyOverlapBox(centre, size, 0.0f, mask, [](const Collider2D& collider) { return !isMoving(collider); });
}

bool RunSim::obstacleAt(Vec2 feet) const {
    return touches(world_, {feet.x + 0.05f, feet.y + 0.8f}, {2.0f * halfWidth + 0.2f, 1.3f},
                   engine::layerBit(layers::obstacle), false);
}

bool RunSim::wallAt(Vec2 feet) const {
    return touches(world_, {feet.x, feet.y + 0.8f}, {2.0f * halfWidth, 1.1f}, engine::layerBit(layers::ground), false);
}

bool RunSim::padAt(Vec2 feet) const {
    return touches(world_, {feet.x, feet.y + 0.5f}, {2.0f * halfWidth, 0.9f}, engine::layerBit(layers::ground), true);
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

        if (deadlyAt(feet) || obstacleAt(feet) || wallAt(feet) || feet.y < floorLimit) {
            out.failFrame = frame;
            return out;
        }
        if (!padUsed && padAt(feet)) {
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
