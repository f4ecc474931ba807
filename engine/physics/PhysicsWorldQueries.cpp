// The physics world's queries: rays, boxes and points asked of the whole world, and the
// gather of an area for many short queries.
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <vector>

#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsArea.h"
#include "engine/physics/QueryBounds.h"

namespace engine {

namespace {

/// Collects the fixtures whose bounding boxes meet a box, for an exact test afterwards.
class Candidates final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> found;
};

/// The box of an overlap query and the bounds to ask the tree about; false for a box of no
/// area or of a size that is not a number.
bool queryBox(Vec2 center, Vec2 size, float angleDegrees, b2PolygonShape& box, b2AABB& bounds) {
    const std::optional<Vec2> half = halfSides(size);
    if (!half) return false;
    box.SetAsBox(half->x, half->y, toB2(center), toRadians(angleDegrees));
    b2Transform identity;
    identity.SetIdentity();
    box.ComputeAABB(&bounds, identity, 0);
    return true;
}

/// boundsApart for the fixture's own bounds, kept up to date with its body by the world.
bool fixtureApart(const b2AABB& bounds, const b2Fixture& fixture) {
    if (!hasWholeBounds(fixture)) return false;
    const b2AABB& own = fixture.GetAABB(0);
    return boundsApart(bounds, apartGap(bounds), own.lowerBound, own.upperBound);
}

bool boxMeets(const b2PolygonShape& box, const b2AABB& bounds, const b2Fixture& fixture, const b2Transform& identity) {
    return !fixtureApart(bounds, fixture) &&
           b2TestOverlap(&box, 0, fixture.GetShape(), 0, identity, fixture.GetBody()->GetTransform());
}

}  // namespace

std::optional<RaycastHit2D> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) {
    const float length = direction.length();
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length) || !std::isfinite(maxDistance))
        return std::nullopt;
    syncForQuery();

    class Closest final : public b2RayCastCallback {
    public:
        explicit Closest(LayerMask mask) : mask_(mask) {}
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            if ((layerBit(colliderOf(*fixture)->layer_) & mask_) == 0) return -1.0f;  // look through it
            hit = colliderOf(*fixture);
            hitPoint = point;
            hitNormal = normal;
            hitFraction = fraction;
            return fraction;
        }
        Collider2D* hit = nullptr;
        b2Vec2 hitPoint{};
        b2Vec2 hitNormal{};
        float hitFraction = 1.0f;

    private:
        LayerMask mask_;
    };

    Closest closest(mask);
    const Vec2 end = origin + direction * (maxDistance / length);
    world_->RayCast(&closest, toB2(origin), toB2(end));
    if (!closest.hit) return std::nullopt;
    return RaycastHit2D{closest.hit, fromB2(closest.hitPoint), fromB2(closest.hitNormal),
                        closest.hitFraction * maxDistance};
}

std::vector<Collider2D*> PhysicsWorld::overlapBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask) {
    std::vector<Collider2D*> result;
    b2PolygonShape box;
    b2AABB bounds;
    if (!queryBox(center, size, angleDegrees, box, bounds)) return result;
    syncForQuery();
    b2Transform identity;
    identity.SetIdentity();
    Candidates candidates;
    world_->QueryAABB(&candidates, bounds);
    for (b2Fixture* fixture : candidates.found) {
        Collider2D* const collider = colliderOf(*fixture);
        if ((layerBit(collider->layer_) & mask) == 0) continue;
        if (boxMeets(box, bounds, *fixture, identity)) result.push_back(collider);
    }
    return result;
}

std::vector<Collider2D*> PhysicsWorld::overlapPoint(Vec2 point, LayerMask mask) {
    std::vector<Collider2D*> result;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return result;
    syncForQuery();

    b2AABB bounds;
    bounds.lowerBound = toB2(point);
    bounds.upperBound = toB2(point);
    Candidates candidates;
    world_->QueryAABB(&candidates, bounds);
    for (b2Fixture* fixture : candidates.found) {
        Collider2D* const collider = colliderOf(*fixture);
        if ((layerBit(collider->layer_) & mask) != 0 && fixture->TestPoint(toB2(point))) result.push_back(collider);
    }
    return result;
}

void PhysicsWorld::gatherArea(Vec2 center, Vec2 size, LayerMask mask, PhysicsArea& area) {
    area.reset(*this);
    const std::optional<Vec2> half = halfSides(size);
    if (!half) return;  // a box of no area gathers nothing: every query goes to the world
    syncForQuery();
    area.gather(*world_, center - *half, center + *half, mask);
}

}  // namespace engine
