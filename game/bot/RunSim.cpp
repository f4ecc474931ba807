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
// The stretch a gathered area covers past what one frame needs: ahead, and up and down.
constexpr float kStretchAhead = 1.0f;
constexpr float kStretchRise = 0.5f;

// The margin past rounding around what a query needs: a collider it could meet is never left out.
constexpr float kMargin = 0.1f;
// How far below the feet the next frame's ground rays may reach in a fall.
constexpr float kRayReach = 0.4f;
// From the lowest point of a query to the top of the body's tests above it, and more: a search
// made for a ray serves the body tests at its feet too.
constexpr float kBodyReach = 2.2f;

/// Accepts colliders that hold still and are solid (or triggers, when asked).
auto still(bool triggers) {
    return [triggers](const Collider2D& collider) { return !isMoving(collider) && collider.isTrigger() == triggers; };
}

}  // namespace

RunSim::RunSim(engine::PhysicsWorld& world, engine::QueryArea& near) : world_(world), near_(near) { near_.forget(); }

void RunSim::keepNear(Vec2 low, Vec2 high) const {
    const engine::LayerMask mask = kDeadly | kObstacle | kGround;
    low = low - Vec2{kMargin, kMargin};
    high = high + Vec2{kMargin, kMargin};
    if (near_.holds(low, high, mask)) return;
    // Gathered for some frames ahead and a rise or fall about them: one search serves them all.
    const Vec2 aheadLow = low - Vec2{0.0f, kStretchRise};
    const Vec2 aheadHigh{high.x + kStretchAhead, std::max(high.y, low.y + kBodyReach) + kStretchRise};
    world_.gatherArea((aheadLow + aheadHigh) * 0.5f, aheadHigh - aheadLow, mask, near_);
}

void RunSim::keepNearFeet(Vec2 feet) const {
    Vec2 low{feet.x, feet.y - kRayReach};
    Vec2 high = low;
    for (const Box& box : {deadlyBox(feet), obstacleBox(feet), wallBox(feet), padBox(feet)}) {
        low = {std::min(low.x, box.centre.x - box.size.x * 0.5f), std::min(low.y, box.centre.y - box.size.y * 0.5f)};
        high = {std::max(high.x, box.centre.x + box.size.x * 0.5f), std::max(high.y, box.centre.y + box.size.y * 0.5f)};
    }
    keepNear(low, high);
}

bool RunSim::groundBetween(float x, float from, float to, float& top) const {
    const engine::LayerMask mask = engine::layerBit(layers::ground) | engine::layerBit(layers::obstacle);
    constexpr float kSide = halfWidth - 0.03f;
    keepNear({x - kSide, std::min(from, to)}, {x + kSide, std::max(from, to)});
    bool found = false;
    for (const float dx : {-kSide, 0.0f, kSide}) {
        const Vec2 origin{x + dx, from};
        // Triggers (pads) stop a ray too: step over them by casting again below.
        float start = from;
        for (int tries = 0; tries < 3; ++tries) {
            const auto hit = world_.raycast(near_, {origin.x, start}, {0.0f, -1.0f}, std::max(0.001f, start - to), mask);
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
    keepNearFeet(feet);
    const Box box = deadlyBox(feet);
    return world_.anyOverlapBox(near_, box.centre, box.size, 0.0f, kDeadly,
                                [](const Collider2D& collider) { return !isMoving(collider); });
}

bool RunSim::obstacleAt(Vec2 feet) const {
    keepNearFeet(feet);
    const Box box = obstacleBox(feet);
    return world_.anyOverlapBox(near_, box.centre, box.size, 0.0f, kObstacle, still(false));
}

bool RunSim::wallAt(Vec2 feet) const {
    keepNearFeet(feet);
    const Box box = wallBox(feet);
    return world_.anyOverlapBox(near_, box.centre, box.size, 0.0f, kGround, still(false));
}

bool RunSim::padAt(Vec2 feet) const {
    keepNearFeet(feet);
    const Box box = padBox(feet);
    return world_.anyOverlapBox(near_, box.centre, box.size, 0.0f, kGround, still(true));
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
