#include "bot/RunSim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsArea.h"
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
constexpr Box deadlyBox(Vec2 feet) { return {{feet.x, feet.y + 0.7f}, {2.0f * RunSim::halfWidth + 0.2f, 1.6f}}; }
constexpr Box obstacleBox(Vec2 feet) {
    return {{feet.x + 0.05f, feet.y + 0.8f}, {2.0f * RunSim::halfWidth + 0.2f, 1.3f}};
}
constexpr Box wallBox(Vec2 feet) { return {{feet.x, feet.y + 0.8f}, {2.0f * RunSim::halfWidth, 1.1f}}; }
constexpr Box padBox(Vec2 feet) { return {{feet.x, feet.y + 0.5f}, {2.0f * RunSim::halfWidth, 0.9f}}; }

const engine::LayerMask kDeadly = engine::layerBit(layers::deadly);
const engine::LayerMask kObstacle = engine::layerBit(layers::obstacle);
const engine::LayerMask kGround = engine::layerBit(layers::ground);
// The stretch a gathered area covers past what one frame needs: ahead, and up and down.
constexpr float kStretchAhead = 2.0f;
constexpr float kStretchRise = 1.0f;

// The margin past rounding around what a query needs: a collider it could meet is never left out.
constexpr float kMargin = 0.1f;
// How far below the feet the next frame's ground rays may reach in a fall.
constexpr float kRayReach = 0.4f;
// From the lowest point of a query to the top of the body's tests above it, and more: a search
// made for a ray serves the body tests at its feet too.
constexpr float kBodyReach = 2.2f;

bool holdsStill(const Collider2D& collider) { return !isMoving(collider); }
bool stillSolid(const Collider2D& collider) { return !isMoving(collider) && !collider.isTrigger(); }
bool stillTrigger(const Collider2D& collider) { return !isMoving(collider) && collider.isTrigger(); }

/// The body's four tests for feet at `feet`, in the order of RunSim::Test.
std::array<engine::BoxTest, 4> bodyTests(Vec2 feet) {
    const auto test = [](const Box& box, engine::LayerMask mask, bool (*accept)(const Collider2D&)) {
        return engine::BoxTest{box.centre, box.size, mask, accept};
    };
    return {test(deadlyBox(feet), kDeadly, holdsStill), test(obstacleBox(feet), kObstacle, stillSolid),
            test(wallBox(feet), kGround, stillSolid), test(padBox(feet), kGround, stillTrigger)};
}

/// The corners of the box about every body test and the next frame's ground rays, from the
/// feet: what the four boxes above span, and the rays' reach below.
struct Span {
    Vec2 low, high;
};
constexpr Span feetSpan() {
    Span span{{0.0f, -kRayReach}, {0.0f, -kRayReach}};
    for (const Box& box : {deadlyBox({}), obstacleBox({}), wallBox({}), padBox({})}) {
        span.low = {std::min(span.low.x, box.centre.x - box.size.x * 0.5f),
                    std::min(span.low.y, box.centre.y - box.size.y * 0.5f)};
        span.high = {std::max(span.high.x, box.centre.x + box.size.x * 0.5f),
                     std::max(span.high.y, box.centre.y + box.size.y * 0.5f)};
    }
    return span;
}
constexpr Span kFeetSpan = feetSpan();

}  // namespace

RunSim::RunSim(engine::PhysicsWorld& world, engine::PhysicsArea& near) : world_(world), near_(near) { near_.forget(); }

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

void RunSim::keepNearFeet(Vec2 feet) const { keepNear(feet + kFeetSpan.low, feet + kFeetSpan.high); }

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
            const auto hit = near_.raycast({origin.x, start}, {0.0f, -1.0f}, std::max(0.001f, start - to), mask);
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

bool RunSim::meets(Test test, Vec2 feet) const {
    const engine::BoxTest box = bodyTests(feet)[static_cast<std::size_t>(test)];
    return near_.anyOverlapBoxes(std::span(&box, 1)) != 0;
}

RunSim::Contacts RunSim::contactsAt(Vec2 feet) const {
    const std::array<engine::BoxTest, 4> tests = bodyTests(feet);
    const std::uint32_t met = near_.anyOverlapBoxes(tests);
    const auto has = [met](Test test) { return (met >> static_cast<int>(test) & 1u) != 0; };
    return {has(Test::deadly) || has(Test::obstacle) || has(Test::wall), has(Test::pad)};
}

bool RunSim::wallAt(Vec2 feet) const {
    keepNearFeet(feet);
    return meets(Test::wall, feet);
}

namespace {

/// Whether both plans press the same, in the same order, at `frame`.
bool sameAt(const std::vector<BotInput>& a, const std::vector<BotInput>& b, int frame) {
    const auto at = [frame](const BotInput& input) { return input.frame == frame; };
    auto i = std::find_if(a.begin(), a.end(), at);
    auto j = std::find_if(b.begin(), b.end(), at);
    while (i != a.end() && j != b.end()) {
        if (i->kind != j->kind) return false;
        i = std::find_if(i + 1, a.end(), at);
        j = std::find_if(j + 1, b.end(), at);
    }
    return i == a.end() && j == b.end();
}

/// The first frame at which the plans press differently; INT_MAX if they never do.
int firstDifference(const std::vector<BotInput>& a, const std::vector<BotInput>& b) {
    int first = std::numeric_limits<int>::max();
    for (const std::vector<BotInput>* plan : {&a, &b})
        for (const BotInput& input : *plan)
            if (input.frame >= 0 && input.frame < first && !sameAt(a, b, input.frame)) first = input.frame;
    return first;
}

SimState startOf(const RunnerPose& pose) {
    SimState state;
    state.feet = pose.feet;
    state.vy = pose.vy;
    state.grounded = pose.grounded;
    state.holding = pose.holding;
    state.left = !pose.grounded;
    return state;
}

}  // namespace

SimOutcome RunSim::simulate(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn) const {
    return run(pose, plan, horizon, runOn, startOf(pose), 0, nullptr);
}

SimOutcome RunSim::simulate(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn,
                            SimTrace& trace) const {
    trace.pose_ = pose;
    trace.horizon_ = horizon;
    trace.runOn_ = runOn;
    trace.plan_ = plan;
    trace.starts_.clear();
    trace.outcome_ = run(pose, plan, horizon, runOn, startOf(pose), 0, &trace.starts_);
    return trace.outcome_;
}

SimOutcome RunSim::simulateLike(const SimTrace& trace, const std::vector<BotInput>& plan) const {
    const int parting = firstDifference(trace.plan_, plan);
    // Every frame the trace ran presses the same: it ends the same way.
    if (parting >= static_cast<int>(trace.starts_.size())) return trace.outcome_;
    return run(trace.pose_, plan, trace.horizon_, trace.runOn_, trace.starts_[static_cast<std::size_t>(parting)],
               parting, nullptr);
}

SimOutcome RunSim::run(const RunnerPose& pose, const std::vector<BotInput>& plan, int horizon, int runOn, SimState s,
                       int first, std::vector<SimState>* starts) const {
    const float floorLimit = pose.feet.y - 6.0f;
    for (int frame = first; frame < horizon; ++frame) {
        if (starts) starts->push_back(s);
        for (const BotInput& input : plan) {
            if (input.frame != frame) continue;
            if (input.kind == BotInput::jump) {
                s.vy = jumpVelocity;
                s.grounded = false;
                s.holding = false;
                s.holdPending = false;
            } else {
                s.holdPending = true;
            }
        }
        if (s.holdPending && s.vy < 0.0f) {
            s.holding = true;
            s.holdPending = false;
        }
        if (frame > 0 || !s.grounded) {
            // Physics: gravity, then the move, then ground under the feet.
            const float scale = s.holding && s.vy < 0.0f ? holdGravity : downGravity;
            s.vy -= gravity * scale * dt;
            const float before = s.feet.y;
            s.feet.y += s.vy * dt;
            float top = 0.0f;
            if (s.vy <= 0.0f && groundBetween(s.feet.x, before + 0.02f, s.feet.y - 0.02f, top)) {
                s.feet.y = top;
                s.vy = 0.0f;
                if (!s.grounded && s.left && s.out.landFrame < 0) {
                    s.out.landFrame = frame;
                    s.out.landX = s.feet.x;
                }
                s.grounded = true;
                s.holding = false;
            } else if (s.grounded) {
                float under = 0.0f;
                if (!groundBetween(s.feet.x, s.feet.y + 0.05f, s.feet.y - 0.08f, under)) s.grounded = false;
            } else {
                s.grounded = false;
            }
        }
        if (!s.grounded && !s.left) {
            s.left = true;
            if (s.out.leaveFrame < 0) s.out.leaveFrame = frame;
        }
        s.feet.x += pose.speed;

        keepNearFeet(s.feet);  // once for the frame's body tests
        const Contacts contacts = contactsAt(s.feet);
        if (contacts.harm || s.feet.y < floorLimit) {
            s.out.failFrame = frame;
            return s.out;
        }
        if (!s.padUsed && contacts.pad) {
            s.padUsed = true;
            s.vy = jumpVelocity;
            s.grounded = false;
            s.left = true;
            if (s.out.leaveFrame < 0) s.out.leaveFrame = frame;
        }
        s.groundedFrames = s.grounded ? s.groundedFrames + 1 : 0;
        if (s.left && s.out.landFrame >= 0 && s.groundedFrames >= runOn) {
            s.out.safe = true;
            return s.out;
        }
    }
    // Never left the ground, or still in the air at the horizon: safe so far.
    s.out.safe = true;
    return s.out;
}
