#include "engine/physics/PhysicsArea.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryBounds.h"

namespace engine {

namespace {

/// The bounds of a box of half sides hx, hy turned by `radians`, with a polygon's radius,
/// worked out without building the box (good enough to tell bounds clearly apart).
b2AABB turnedBoxBounds(Vec2 center, float hx, float hy, float radians) {
    // Unturned (most boxes), a cosine of 1 and a sine of 0 leave the half sides as they are:
    // the same sums, without working the two out.
    const float c = radians == 0.0f ? 1.0f : std::abs(std::cos(radians));
    const float s = radians == 0.0f ? 0.0f : std::abs(std::sin(radians));
    const b2Vec2 extent(c * hx + s * hy + b2_polygonRadius, s * hx + c * hy + b2_polygonRadius);
    b2AABB bounds;
    bounds.lowerBound = toB2(center) - extent;
    bounds.upperBound = toB2(center) + extent;
    return bounds;
}

/// Whether a box test's box meets the fixture: the exact test the world's box queries make.
bool boxMeets(const BoxTest& test, float hx, float hy, const b2Fixture& fixture) {
    b2PolygonShape box;
    box.SetAsBox(hx, hy, toB2(test.center), toRadians(test.angleDegrees));
    b2Transform identity;
    identity.SetIdentity();
    return b2TestOverlap(&box, 0, fixture.GetShape(), 0, identity, fixture.GetBody()->GetTransform());
}

bool accepts(const BoxTest& test, const Collider2D& collider) { return !test.accept || test.accept(collider); }

}  // namespace

bool PhysicsArea::Near::mayMeet(const b2AABB& bounds, float gap, LayerMask mask) const {
    return (layer & mask) != 0 && !(wholeBounds && boundsApart(bounds, gap, toB2(low), toB2(high)));
}

void PhysicsArea::reset(PhysicsWorld& world) {
    world_ = &world;
    near_.clear();
    valid_ = false;
}

void PhysicsArea::gather(const b2World& box2d, Vec2 low, Vec2 high, LayerMask mask) {
    class Gather final : public b2QueryCallback {
    public:
        Gather(LayerMask mask, std::vector<Near>& found) : mask_(mask), found_(found) {}
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* const collider = colliderOf(*fixture);
            const LayerMask layer = layerBit(collider->layer_);
            if ((layer & mask_) == 0) return true;
            const b2AABB& own = fixture->GetAABB(0);
            found_.push_back({fixture, collider, fromB2(own.lowerBound), fromB2(own.upperBound), layer,
                              hasWholeBounds(*fixture), fixture->GetShape()->GetChildCount() == 1});
            return true;
        }

    private:
        LayerMask mask_;
        std::vector<Near>& found_;
    };

    low_ = low;
    high_ = high;
    mask_ = mask;
    valid_ = true;
    Gather found(mask, near_);
    b2AABB bounds;
    bounds.lowerBound = toB2(low);
    bounds.upperBound = toB2(high);
    box2d.QueryAABB(&found, bounds);
}

PhysicsWorld& PhysicsArea::world() const {
    if (!world_) throw std::logic_error("PhysicsArea: asked before any gather");
    return *world_;
}

std::uint32_t PhysicsArea::anyOverlapBoxes(std::span<const BoxTest> tests) const {
    if (tests.size() > kMostBoxTests) throw std::invalid_argument("anyOverlapBoxes: at most 8 tests at once");
    // Each test's bounds; a test whose bounds lie outside the gathered box asks the world, the
    // others are tested against the gathered colliders below.
    struct Prepared {
        b2AABB bounds;
        float gap;  // apartGap(bounds)
        float hx, hy;
    };
    std::array<Prepared, kMostBoxTests> prepared;  // those of the open tests are set
    std::uint32_t met = 0;
    std::uint32_t open = 0;  // the tests still to decide among the gathered colliders
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const BoxTest& test = tests[i];
        const std::uint32_t bit = 1u << i;
        const std::optional<Vec2> half = halfSides(test.size);
        if (!half) continue;
        const b2AABB bounds = turnedBoxBounds(test.center, half->x, half->y, toRadians(test.angleDegrees));
        // Worked-out bounds are a rounding off the box's own: ask for a little more than they say.
        constexpr float kSlack = 0.01f;
        const Vec2 slack{kSlack, kSlack};
        if (!holds(fromB2(bounds.lowerBound) - slack, fromB2(bounds.upperBound) + slack, test.mask)) {
            // The world's own test, its exact tests and their order the same as those here.
            const std::vector<Collider2D*> meeting =
                world().overlapBox(test.center, test.size, test.angleDegrees, test.mask);
            if (std::any_of(meeting.begin(), meeting.end(), [&](const Collider2D* c) { return accepts(test, *c); }))
                met |= bit;
            continue;
        }
        prepared[i] = {bounds, apartGap(bounds), half->x, half->y};
        open |= bit;
    }
    for (const Near& near : near_) {
        if (open == 0) break;
        for (std::uint32_t left = open; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            const BoxTest& test = tests[static_cast<std::size_t>(i)];
            const Prepared& p = prepared[static_cast<std::size_t>(i)];
            if (!near.mayMeet(p.bounds, p.gap, test.mask)) continue;
            // Seldom reached: most are told apart by their bounds.
            if (boxMeets(test, p.hx, p.hy, *near.fixture) && accepts(test, *near.collider)) {
                met |= 1u << i;
                open &= ~(1u << i);
            }
        }
    }
    return met;
}

std::optional<RaycastHit2D> PhysicsArea::raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) const {
    const float length = direction.length();
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length) || !std::isfinite(maxDistance))
        return std::nullopt;
    const Vec2 end = origin + direction * (maxDistance / length);
    // A hit lies inside its collider's bounds; a margin covers the rounding of the hit point.
    constexpr float kMargin = 0.02f;
    const b2Vec2 low(std::min(origin.x, end.x) - kMargin, std::min(origin.y, end.y) - kMargin);
    const b2Vec2 high(std::max(origin.x, end.x) + kMargin, std::max(origin.y, end.y) + kMargin);
    if (!holds(fromB2(low), fromB2(high), mask)) return world().raycast(origin, direction, maxDistance, mask);

    b2AABB segment;
    segment.lowerBound = low;
    segment.upperBound = high;
    const Near* only = nullptr;
    for (const Near& near : near_) {
        if ((near.layer & mask) == 0) continue;
        if (!near.oneChild) return world().raycast(origin, direction, maxDistance, mask);
        b2AABB own;
        own.lowerBound = toB2(near.low);
        own.upperBound = toB2(near.high);
        if (!b2TestOverlap(own, segment)) continue;
        // Of two the world's search picks by its own order on a tie: leave the choice to it.
        if (only) return world().raycast(origin, direction, maxDistance, mask);
        only = &near;
    }
    if (!only) return std::nullopt;
    // What the world's search does for its one candidate: the full ray, the point from the fraction.
    b2RayCastInput input;
    input.p1 = toB2(origin);
    input.p2 = toB2(end);
    input.maxFraction = 1.0f;
    b2RayCastOutput output;
    if (!only->fixture->RayCast(&output, input, 0)) return std::nullopt;
    const float fraction = output.fraction;
    const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
    return RaycastHit2D{only->collider, fromB2(point), fromB2(output.normal), fraction * maxDistance};
}

}  // namespace engine
