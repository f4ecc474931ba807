#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

PhysicsWorld* gCurrent = nullptr;

Vec2 rotate(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool isAncestorOrSelf(const GameObject& ancestor, const GameObject* object) {
    for (; object; object = object->parent())
        if (object == &ancestor) return true;
    return false;
}

/// The nearest body in the world on the collider's object or an ancestor.
Rigidbody2D* carrierOf(const Collider2D& collider) {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
        if (auto* body = o->getComponent<Rigidbody2D>(); body && body->inWorld()) return body;
    return nullptr;
}

/// Clears a flag when the scope ends, even by an exception from a callback.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

/// Applies a changed layer or layer matrix to the fixture's contacts.
void refilter(b2Fixture& fixture) {
    fixture.Refilter();
    b2Body* const body = fixture.GetBody();
    // Refilter alone pairs it only at the end of the next step; a pose set pairs it at its start.
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

}  // namespace

PhysicsWorld::PhysicsWorld(Vec2 gravity) {
    if (gCurrent) throw std::logic_error("only one PhysicsWorld may exist at a time");
    world_ = std::make_unique<b2World>(toB2(gravity));
    contacts_ = std::make_unique<ContactDispatcher>(layers_);
    world_->SetContactListener(contacts_.get());
    world_->SetContactFilter(contacts_.get());
    gCurrent = this;
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine* engine = Engine::instance()) engine->removeService(*this);
    // Components that outlive the world forget their Box2D objects, which go with it.
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->attachedBody_ = nullptr;
        c->needsBuild_ = false;
    }
    for (Rigidbody2D* b : bodies_) {
        b->world_ = nullptr;
        b->body_ = nullptr;
    }
    world_->SetContactListener(nullptr);
    world_.reset();
    gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return gCurrent; }

Vec2 PhysicsWorld::gravity() const { return fromB2(world_->GetGravity()); }

void PhysicsWorld::setGravity(Vec2 gravity) { world_->SetGravity(toB2(gravity)); }

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (layers_.collides(a, b) == collide) return;
    layers_.set(a, b, collide);
    for (Collider2D* c : colliders_)
        if (c->fixture_) refilter(*c->fixture_);
}

void PhysicsWorld::physicsStep(const Time& time) {
    if (time.timeScale() <= 0.0f) return;
    step();
}

void PhysicsWorld::step() {
    if (stepping_) return;  // a callback asked for a step inside one
    const Flag stepping(stepping_);
    syncFromScene();
    world_->Step(kStep, kVelocityIterations, kPositionIterations);
    writeBackAfterStep();
    ++steps_;
    contacts_->dispatch();
}

void PhysicsWorld::addBody(Rigidbody2D& body) {
    membersChanged_ = true;
    body.world_ = this;
    bodies_.push_back(&body);
}

void PhysicsWorld::removeBody(Rigidbody2D& body) {
    membersChanged_ = true;
    std::erase(bodies_, &body);
    body.world_ = nullptr;
}

void PhysicsWorld::addCollider(Collider2D& collider) {
    membersChanged_ = true;
    collider.world_ = this;
    colliders_.push_back(&collider);
    slots_.push_back(SyncSlot{&collider.gameObject()});
    requestBuild(collider);
}

void PhysicsWorld::removeCollider(Collider2D& collider) {
    membersChanged_ = true;
    releaseShape(collider);
    if (collider.needsBuild_) {
        collider.needsBuild_ = false;
        --pendingBuilds_;
    }
    const auto at = std::find(colliders_.begin(), colliders_.end(), &collider);
    if (at != colliders_.end()) {
        slots_.erase(slots_.begin() + (at - colliders_.begin()));
        colliders_.erase(at);
    }
    collider.world_ = nullptr;
}

void PhysicsWorld::requestBuild(Collider2D& collider) {
    if (collider.needsBuild_) return;
    collider.needsBuild_ = true;
    ++pendingBuilds_;
    refreshSlot(collider);
}

void PhysicsWorld::refreshSlot(const Collider2D& collider) {
    const auto at = std::find(colliders_.begin(), colliders_.end(), &collider);
    if (at == colliders_.end()) return;
    SyncSlot& slot = slots_[static_cast<std::size_t>(at - colliders_.begin())];
    slot.layer = collider.layer_;
    slot.live = collider.fixture_ && !collider.needsBuild_;
    slot.own = collider.ownBody_ != nullptr;
}

void PhysicsWorld::requestBuildBelow(const Rigidbody2D& body) {
    for (Collider2D* c : colliders_)
        if (isAncestorOrSelf(body.gameObject(), &c->gameObject())) requestBuild(*c);
}

void PhysicsWorld::releaseCollidersOn(Rigidbody2D& body) {
    for (Collider2D* c : colliders_) {
        if (c->attachedBody_ != &body) continue;
        releaseShape(*c);
        requestBuild(*c);  // onto an ancestor's body, or a static body of its own
    }
}

void PhysicsWorld::releaseShape(Collider2D& collider) {
    if (collider.ownBody_) {
        world_->DestroyBody(collider.ownBody_);  // takes the fixture with it
    } else if (collider.fixture_ && collider.attachedBody_ && collider.attachedBody_->body_) {
        collider.attachedBody_->body_->DestroyFixture(collider.fixture_);
    }
    collider.ownBody_ = nullptr;
    collider.fixture_ = nullptr;
    collider.attachedBody_ = nullptr;
    collider.receiversSeen_ = 0;  // its callbacks may reach another body's object next
    refreshSlot(collider);
}

void PhysicsWorld::buildShape(Collider2D& collider) {
    releaseShape(collider);
    const Transform& t = collider.transform();
    Rigidbody2D* const carrier = carrierOf(collider);
    const Transform& frameOf = carrier ? carrier->transform() : t;
    const Vec2 framePosition = frameOf.position().xy();
    const float frameAngle = toRadians(frameOf.rotation());

    collider.layer_ = collider.gameObject().layer();
    if (layerBit(collider.layer_) == 0)
        Log::warning("physics: object '" + collider.gameObject().name() + "' is on layer " +
                     std::to_string(collider.layer_) + ", outside 0..31; it touches nothing");

    b2Body* body = nullptr;
    if (carrier) {
        body = carrier->body_;
        collider.attachedBody_ = carrier;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toB2(framePosition);
        def.angle = frameAngle;
        body = world_->CreateBody(&def);
        collider.ownBody_ = body;
        collider.ownPosition_ = framePosition;
        collider.ownRotation_ = frameOf.rotation();
    }

    const Vec3 scale = t.lossyScale();
    ShapeFrame frame;
    frame.center = rotate(t.transformPoint(Vec3(collider.offset_)).xy() - framePosition, -frameAngle);
    frame.angle = toRadians(t.rotation()) - frameAngle;
    frame.scale = {std::abs(scale.x), std::abs(scale.y)};

    b2FixtureDef def;
    def.isSensor = collider.isTrigger_;
    def.density = 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider.fixture_ = collider.createFixture(*body, def, frame);
    refreshSlot(collider);
}

void PhysicsWorld::syncForQuery() {
    if (!membersChanged_ && pendingBuilds_ == 0 && syncedChanges_ == Transform::changeCount()) return;
    syncFromScene();
}

void PhysicsWorld::syncFromScene() {
    membersChanged_ = false;
    syncedChanges_ = Transform::changeCount();
    // Transforms moved by code since the last sync teleport their bodies (the step starts by
    // pairing a body set to a pose, so its contacts begin in that step).
    for (Rigidbody2D* rb : bodies_) {
        const Transform& t = rb->transform();
        const std::uint64_t version = t.worldVersion();
        if (version == rb->syncedVersion_) continue;  // nothing up its chain changed
        rb->syncedVersion_ = version;
        const Vec2 position = t.position().xy();
        const float rotation = t.rotation();
        if (position == rb->syncedPosition_ && rotation == rb->syncedRotation_) continue;
        b2Body* const body = rb->body_;
        body->SetTransform(toB2(position), toRadians(rotation));
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        rb->syncedPosition_ = position;
        rb->syncedRotation_ = rotation;
        rb->bodyPosition_ = fromB2(body->GetPosition());
        rb->bodyAngle_ = body->GetAngle();
    }
    constexpr std::size_t kAhead = 4;  // objects are scattered: ask for a later one's layer and transform early
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (i + kAhead < slots_.size()) __builtin_prefetch(&slots_[i + kAhead].object->transform());
        SyncSlot& slot = slots_[i];
        if (!slot.live) continue;
        const int layer = slot.object->layer();
        if (layer != slot.layer) {
            Collider2D* const c = colliders_[i];
            c->layer_ = layer;
            slot.layer = layer;
            refilter(*c->fixture_);
        }
        if (!slot.own) continue;
        const Transform& t = slot.object->transform();
        const std::uint64_t version = t.worldVersion();
        if (version == slot.ownVersion) continue;  // nothing up its chain changed
        slot.ownVersion = version;
        Collider2D* const c = colliders_[i];
        const Vec2 position = t.position().xy();
        const float rotation = t.rotation();
        if (position == c->ownPosition_ && rotation == c->ownRotation_) continue;
        c->ownBody_->SetTransform(toB2(position), toRadians(rotation));
        c->ownPosition_ = position;
        c->ownRotation_ = rotation;
    }
    if (pendingBuilds_ > 0) {
        for (Collider2D* c : colliders_) {
            if (!c->needsBuild_) continue;
            c->needsBuild_ = false;
            buildShape(*c);
        }
        pendingBuilds_ = 0;
    }
}

void PhysicsWorld::writeBackAfterStep() {
    for (Rigidbody2D* rb : bodies_) {
        const b2Body* const body = rb->body_;
        if (body->GetType() == b2_staticBody) continue;
        const Vec2 position = fromB2(body->GetPosition());
        const float angle = body->GetAngle();
        if (position == rb->bodyPosition_ && angle == rb->bodyAngle_) continue;  // asleep or at rest
        Transform& t = rb->transform();
        t.setPosition(Vec3(position, t.position().z));
        if (angle != rb->bodyAngle_) t.setRotation(toDegrees(angle));
        rb->bodyPosition_ = position;
        rb->bodyAngle_ = angle;
        // Read back what the transform holds, so that rounding is not taken for a move by code.
        rb->syncedPosition_ = t.position().xy();
        rb->syncedRotation_ = t.rotation();
        rb->syncedVersion_ = t.worldVersion();
    }
}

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

/// Half the sides of a query box of `size`; none for a box of no area or of a size that is
/// not a number.
std::optional<Vec2> halfSides(Vec2 size) {
    const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    if (!(half.x > 0.0f) || !(half.y > 0.0f) || !std::isfinite(half.x) || !std::isfinite(half.y)) return std::nullopt;
    return half;
}

/// The box of an overlap query and the bounds to ask the tree about; false for a box of no
/// area or of a size that is not a number.
bool queryBox(Vec2 center, Vec2 size, float angleDegrees, b2PolygonShape& box, b2AABB& bounds) {
    const std::optional<Vec2> half = halfSides(size);
    if (!half) return false;
    const float hx = half->x, hy = half->y;
    box.SetAsBox(hx, hy, toB2(center), toRadians(angleDegrees));
    b2Transform identity;
    identity.SetIdentity();
    box.ComputeAABB(&bounds, identity, 0);
    return true;
}

/// The gap between `bounds` and another's that tells them apart: far beyond the exact test's
/// rounding at their size.
float apartGap(const b2AABB& bounds) {
    const float extent = std::max({std::abs(bounds.lowerBound.x), std::abs(bounds.upperBound.x),
                                   std::abs(bounds.lowerBound.y), std::abs(bounds.upperBound.y)});
    return 0.01f + extent * 1e-5f;
}

/// Whether the fixture's bounds lie clearly apart (by `gap`, apartGap(bounds)) from the query
/// box's `bounds` (both with their radius): then the shapes are too far apart to touch,
/// whatever the exact test's rounding, and that test, the costly part of a box query, can be
/// spared. The gap is worked out once for a box tested against many.
bool boundsApart(const b2AABB& bounds, float gap, b2Vec2 ownLow, b2Vec2 ownHigh) {
    return bounds.lowerBound.x > ownHigh.x + gap || ownLow.x > bounds.upperBound.x + gap ||
           bounds.lowerBound.y > ownHigh.y + gap || ownLow.y > bounds.upperBound.y + gap;
}

bool boundsApart(const b2AABB& bounds, b2Vec2 ownLow, b2Vec2 ownHigh) {
    return boundsApart(bounds, apartGap(bounds), ownLow, ownHigh);
}

/// Only shapes of one piece have their whole bounds in GetAABB(0).
bool hasWholeBounds(const b2Fixture& fixture) {
    return fixture.GetType() == b2Shape::e_polygon || fixture.GetType() == b2Shape::e_circle;
}

bool boundsApart(const b2AABB& bounds, const b2Fixture& fixture) {
    if (!hasWholeBounds(fixture)) return false;
    const b2AABB& own = fixture.GetAABB(0);  // kept up to date with its body by the world
    return boundsApart(bounds, own.lowerBound, own.upperBound);
}

bool boxMeets(const b2PolygonShape& box, const b2AABB& bounds, const b2Fixture& fixture, const b2Transform& identity) {
    return !boundsApart(bounds, fixture) &&
           b2TestOverlap(&box, 0, fixture.GetShape(), 0, identity, fixture.GetBody()->GetTransform());
}

/// The bounds of a box of half sides hx, hy turned by `radians`, with a polygon's radius,
/// worked out without building the box (good enough to tell bounds clearly apart).
b2AABB turnedBoxBounds(Vec2 center, float hx, float hy, float radians) {
    // Unturned (the look-ahead's boxes), a cosine of 1 and a sine of 0 leave the half sides as
    // they are: the same sums, without working the two out.
    const float c = radians == 0.0f ? 1.0f : std::abs(std::cos(radians));
    const float s = radians == 0.0f ? 0.0f : std::abs(std::sin(radians));
    const b2Vec2 extent(c * hx + s * hy + b2_polygonRadius, s * hx + c * hy + b2_polygonRadius);
    b2AABB bounds;
    bounds.lowerBound = toB2(center) - extent;
    bounds.upperBound = toB2(center) + extent;
    return bounds;
}

}  // namespace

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

bool PhysicsWorld::anyOverlapBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                                 const std::function<bool(const Collider2D&)>& accept) {
    b2PolygonShape box;
    b2AABB bounds;
    if (!queryBox(center, size, angleDegrees, box, bounds)) return false;
    syncForQuery();

    // The same test as overlapBox, made as the tree reports each candidate.
    class First final : public b2QueryCallback {
    public:
        First(const b2PolygonShape& box, const b2AABB& bounds, LayerMask mask,
              const std::function<bool(const Collider2D&)>& accept)
            : box_(box), bounds_(bounds), mask_(mask), accept_(accept) {
            identity_.SetIdentity();
        }
        bool ReportFixture(b2Fixture* fixture) override {
            const Collider2D* const collider = colliderOf(*fixture);
            if ((layerBit(collider->layer_) & mask_) == 0) return true;
            if (!boxMeets(box_, bounds_, *fixture, identity_)) return true;
            found = accept_(*collider);
            return !found;  // false ends the query
        }
        bool found = false;

    private:
        const b2PolygonShape& box_;
        const b2AABB& bounds_;
        LayerMask mask_;
        const std::function<bool(const Collider2D&)>& accept_;
        b2Transform identity_;
    };

    First first(box, bounds, mask, accept);
    world_->QueryAABB(&first, bounds);
    return first.found;
}

void PhysicsWorld::gatherBox(Vec2 center, Vec2 size, LayerMask mask, OverlapArea& area) {
    area.fixtures_.clear();
    const std::optional<Vec2> half = halfSides(size);
    if (!half) return;
    const float hx = half->x, hy = half->y;
    syncForQuery();

    class Gather final : public b2QueryCallback {
    public:
        Gather(LayerMask mask, std::vector<b2Fixture*>& found) : mask_(mask), found_(found) {}
        bool ReportFixture(b2Fixture* fixture) override {
            if ((layerBit(colliderOf(*fixture)->layer_) & mask_) != 0) found_.push_back(fixture);
            return true;
        }

    private:
        LayerMask mask_;
        std::vector<b2Fixture*>& found_;
    };

    Gather gather(mask, area.fixtures_);
    b2AABB bounds;
    bounds.lowerBound = b2Vec2(center.x - hx, center.y - hy);
    bounds.upperBound = b2Vec2(center.x + hx, center.y + hy);
    world_->QueryAABB(&gather, bounds);
}

namespace {

/// A box test's exact part for one candidate, with the box built the first time one needs it
/// (most candidates are told apart by their bounds alone).
class LazyBox {
public:
    LazyBox(Vec2 center, float hx, float hy, float angleDegrees)
        : center_(center), hx_(hx), hy_(hy), angleDegrees_(angleDegrees) {
        identity_.SetIdentity();
    }
    bool meets(const b2Fixture& fixture) {
        if (!built_) {
            box_.SetAsBox(hx_, hy_, toB2(center_), toRadians(angleDegrees_));
            built_ = true;
        }
        return b2TestOverlap(&box_, 0, fixture.GetShape(), 0, identity_, fixture.GetBody()->GetTransform());
    }

private:
    Vec2 center_;
    float hx_, hy_, angleDegrees_;
    b2PolygonShape box_;
    bool built_ = false;
    b2Transform identity_;
};

/// A box test whose worked-out `bounds` lie inside the gathered area is answered among the
/// gathered colliders. Worked-out bounds are a rounding off the box's own: ask for a little
/// more than they say.
bool gatheredHolds(const QueryArea& area, const b2AABB& bounds, LayerMask mask) {
    constexpr float kSlack = 0.01f;
    const Vec2 slack{kSlack, kSlack};
    return area.holds(fromB2(bounds.lowerBound) - slack, fromB2(bounds.upperBound) + slack, mask);
}

}  // namespace

bool PhysicsWorld::mayMeet(const QueryArea::Near& near, const b2AABB& bounds, float gap, LayerMask mask) {
    return (near.layer & mask) != 0 && !(near.wholeBounds && boundsApart(bounds, gap, toB2(near.low), toB2(near.high)));
}

bool PhysicsWorld::anyOverlapBox(const OverlapArea& area, Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                                 const std::function<bool(const Collider2D&)>& accept) {
    const std::optional<Vec2> half = halfSides(size);
    if (!half) return false;
    const b2AABB bounds = turnedBoxBounds(center, half->x, half->y, toRadians(angleDegrees));
    LazyBox box(center, half->x, half->y, angleDegrees);
    for (b2Fixture* const fixture : area.fixtures_) {
        const Collider2D* const collider = colliderOf(*fixture);
        if ((layerBit(collider->layer_) & mask) == 0 || boundsApart(bounds, *fixture)) continue;
        if (box.meets(*fixture) && accept(*collider)) return true;
    }
    return false;
}

void PhysicsWorld::gatherArea(Vec2 center, Vec2 size, LayerMask mask, QueryArea& area) {
    area.near_.clear();
    const std::optional<Vec2> half = halfSides(size);
    area.valid_ = half.has_value();
    if (!half) return;
    syncForQuery();

    class Gather final : public b2QueryCallback {
    public:
        Gather(LayerMask mask, std::vector<QueryArea::Near>& found) : mask_(mask), found_(found) {}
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
        std::vector<QueryArea::Near>& found_;
    };

    // The bounds a gatherBox of this box asks the tree about.
    area.low_ = center - *half;
    area.high_ = center + *half;
    area.mask_ = mask;
    Gather gather(mask, area.near_);
    b2AABB bounds;
    bounds.lowerBound = toB2(area.low_);
    bounds.upperBound = toB2(area.high_);
    world_->QueryAABB(&gather, bounds);
}

std::optional<RaycastHit2D> PhysicsWorld::raycast(const QueryArea& area, Vec2 origin, Vec2 direction, float maxDistance,
                                                  LayerMask mask) {
    const float length = direction.length();
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length) || !std::isfinite(maxDistance))
        return std::nullopt;
    const Vec2 end = origin + direction * (maxDistance / length);
    // A hit lies inside its collider's bounds; a margin covers the rounding of the hit point.
    constexpr float kMargin = 0.02f;
    const b2Vec2 low(std::min(origin.x, end.x) - kMargin, std::min(origin.y, end.y) - kMargin);
    const b2Vec2 high(std::max(origin.x, end.x) + kMargin, std::max(origin.y, end.y) + kMargin);
    if (!area.holds(fromB2(low), fromB2(high), mask)) return raycast(origin, direction, maxDistance, mask);

    b2AABB segment;
    segment.lowerBound = low;
    segment.upperBound = high;
    const QueryArea::Near* only = nullptr;
    for (const QueryArea::Near& near : area.near_) {
        if ((near.layer & mask) == 0) continue;
        if (!near.oneChild) return raycast(origin, direction, maxDistance, mask);
        b2AABB own;
        own.lowerBound = toB2(near.low);
        own.upperBound = toB2(near.high);
        if (!b2TestOverlap(own, segment)) continue;
        // Of two the world's search picks by its own order on a tie: leave the choice to it.
        if (only) return raycast(origin, direction, maxDistance, mask);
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

bool PhysicsWorld::anyOverlapBox(const QueryArea& area, Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                                 const std::function<bool(const Collider2D&)>& accept) {
    const std::optional<Vec2> half = halfSides(size);
    if (!half) return false;
    const b2AABB bounds = turnedBoxBounds(center, half->x, half->y, toRadians(angleDegrees));
    if (!gatheredHolds(area, bounds, mask)) return anyOverlapBox(center, size, angleDegrees, mask, accept);
    // Inside: among those gathered, the test of anyOverlapBox over an OverlapArea.
    LazyBox box(center, half->x, half->y, angleDegrees);
    const float gap = apartGap(bounds);
    for (const QueryArea::Near& near : area.near_)
        if (mayMeet(near, bounds, gap, mask) && box.meets(*near.fixture) && accept(*near.collider)) return true;
    return false;
}

std::uint32_t PhysicsWorld::anyOverlapBoxes(const QueryArea& area, std::span<const BoxTest> tests) {
    constexpr std::size_t kMostTests = 8;
    if (tests.size() > kMostTests) throw std::invalid_argument("anyOverlapBoxes: at most 8 tests at once");
    // Each test as anyOverlapBox(area, ...) makes it: its bounds, asked of the world when they
    // lie outside the gathered box, else tested against the gathered colliders below.
    struct Prepared {
        b2AABB bounds;
        float gap;  // apartGap(bounds)
        float hx, hy;
    };
    std::array<Prepared, kMostTests> prepared;  // those of the open tests are set
    const auto accepts = [](const BoxTest& test, const Collider2D& collider) { return !test.accept || test.accept(collider); };
    std::uint32_t met = 0;
    std::uint32_t open = 0;  // the tests still to decide among the gathered colliders
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const BoxTest& test = tests[i];
        const std::uint32_t bit = 1u << i;
        const std::optional<Vec2> half = halfSides(test.size);
        if (!half) continue;
        const b2AABB bounds = turnedBoxBounds(test.center, half->x, half->y, 0.0f);
        if (!gatheredHolds(area, bounds, test.mask)) {
            if (anyOverlapBox(test.center, test.size, 0.0f, test.mask,
                              [&](const Collider2D& collider) { return accepts(test, collider); }))
                met |= bit;
            continue;
        }
        prepared[i] = {bounds, apartGap(bounds), half->x, half->y};
        open |= bit;
    }
    for (const QueryArea::Near& near : area.near_) {
        if (open == 0) break;
        for (std::uint32_t left = open; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            const BoxTest& test = tests[static_cast<std::size_t>(i)];
            const Prepared& p = prepared[static_cast<std::size_t>(i)];
            if (!mayMeet(near, p.bounds, p.gap, test.mask)) continue;
            // Seldom reached: most are told apart by their bounds.
            if (LazyBox(test.center, p.hx, p.hy, 0.0f).meets(*near.fixture) && accepts(test, *near.collider)) {
                met |= 1u << i;
                open &= ~(1u << i);
            }
        }
    }
    return met;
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

}  // namespace engine
