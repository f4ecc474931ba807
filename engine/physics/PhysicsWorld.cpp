/*
 * Runs a Box2D world beside the scene and carries poses both ways between transforms and bodies. A
 * step first syncs moved transforms, changed layers and requested shapes into Box2D, then steps
 * it, writes moved bodies back to their transforms and last delivers the recorded contacts.
 * Components register themselves here, and a shape is built only at the next sync, so several
 * changes cost one build. The list of colliders has a parallel list of slots, copies of what the
 * sync reads for each, which must be refreshed whenever a collider's shape, layer or build flag
 * changes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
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

// Turns counter-clockwise for a positive angle: (1, 0) by a quarter turn gives (0, 1). buildShape
// passes a negated angle to go from world axes into a body's.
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
    // A body that is not in the world is passed over and the search goes on to the parent, so a
    // collider can hang on a body further up.
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
        if (auto* body = o->getComponent<Rigidbody2D>(); body && body->inWorld()) return body;
    return nullptr;
}

/// Clears a flag when the scope ends, even by an exception from a callback.
class Flag {
public:
    // The end of the scope sets the flag to false, not to its earlier value, so two must not nest
    // on one flag; step() returns early for that reason.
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
    // Thrown before anything is set: the destructor does not run for a failed construction, so the
    // existing world stays current.
    if (gCurrent) throw std::logic_error("only one PhysicsWorld may exist at a time");
    world_ = std::make_unique<b2World>(toB2(gravity));
    // The dispatcher keeps a reference to the layer matrix, so later changes to it need no new
    // dispatcher.
    contacts_ = std::make_unique<ContactDispatcher>(layers_);
    world_->SetContactListener(contacts_.get());
    world_->SetContactFilter(contacts_.get());
    gCurrent = this;
}

// Swaps in an empty Box2D world while all components stay registered. Bodies are made again at
// once, shapes at the next sync. Does nothing during a step, which includes the contact callbacks.
void PhysicsWorld::startAfresh() {
    if (stepping_) return;
    // What the bodies carry goes into their components, from which they are made again.
    for (Rigidbody2D* rb : bodies_) {
        rb->velocity_ = fromB2(rb->body_->GetLinearVelocity());
        rb->body_ = nullptr;
    }
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->attachedBody_ = nullptr;
        c->receiversSeen_ = 0;
        // The count rises only for a collider not already waiting, so that it stays equal to the
        // number of raised flags.
        if (!c->needsBuild_) {
            c->needsBuild_ = true;
            ++pendingBuilds_;
        }
    }
    const b2Vec2 gravity = world_->GetGravity();
    world_->SetContactListener(nullptr);
    // The old world is destroyed here, before the dispatcher it still has as its filter. The new
    // dispatcher starts empty, so events recorded but not delivered are dropped.
    world_ = std::make_unique<b2World>(gravity);
    contacts_ = std::make_unique<ContactDispatcher>(layers_);
    world_->SetContactListener(contacts_.get());
    world_->SetContactFilter(contacts_.get());
    for (Rigidbody2D* rb : bodies_) rb->makeBody(*world_);
    // Marks the slots as not live; otherwise the sync could refilter a fixture that went with the
    // old world.
    for (const Collider2D* c : colliders_) refreshSlot(*c);
    membersChanged_ = true;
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
    // Box2D does not ask the filter again about existing contacts by itself, so each fixture has
    // to be refiltered.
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
    // Comes after the write-back, so callbacks see the transforms as the step left them, and
    // changes they make to transforms reach Box2D at the next sync.
    contacts_->dispatch();
}

// Registers only; the Box2D body is not made here. The sync and the write-back use body_ without a
// null check, so it must be set by then.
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
    // The slot goes in before the build request, which looks it up by the collider's index.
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
        // Both lists lose the same index, which keeps slot i describing collider i. The index is
        // taken before the erase of the collider makes the iterator invalid.
        slots_.erase(slots_.begin() + (at - colliders_.begin()));
        colliders_.erase(at);
    }
    collider.world_ = nullptr;
}

void PhysicsWorld::requestBuild(Collider2D& collider) {
    if (collider.needsBuild_) return;
    collider.needsBuild_ = true;
    ++pendingBuilds_;
    // The old fixture stays until the rebuild, but its slot is no longer live: the sync skips its
    // layer and pose, which the build reads afresh.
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

// Also marks colliders that hang on a nearer body further down; their rebuild simply finds that
// body again.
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

// A body of its own is destroyed whole, while on a shared body only this fixture goes. If the
// carrier's body_ is already null, only the pointers are cleared.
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
        // Noted so that the next sync finds the pose unchanged and does not set the new body
        // again.
        collider.ownPosition_ = framePosition;
        collider.ownRotation_ = frameOf.rotation();
    }

    const Vec3 scale = t.lossyScale();
    ShapeFrame frame;
    // The offset's world point, taken into the body's frame. With the body at (10, 5) turned 90
    // degrees and the point at (10, 7), the difference (0, 2) turns back to (2, 0).
    frame.center = rotate(t.transformPoint(Vec3(collider.offset_)).xy() - framePosition, -frameAngle);
    frame.angle = toRadians(t.rotation()) - frameAngle;
    // Box2D bodies have no scale, so it goes into the shape. A mirrored object, with a scale of
    // -2, gets the size of one with 2.
    frame.scale = {std::abs(scale.x), std::abs(scale.y)};

    b2FixtureDef def;
    def.isSensor = collider.isTrigger_;
    // Box2D's default density is 0, which would give the shape no mass.
    def.density = 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider.fixture_ = collider.createFixture(*body, def, frame);
    refreshSlot(collider);
}

void PhysicsWorld::syncForQuery() {
    if (!membersChanged_ && pendingBuilds_ == 0 && syncedChanges_ == Transform::changeCount()) return;
    syncFromScene();
}

// Bodies are placed first and shapes built last, so that a new shape is measured against a
// transform its body already matches.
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
        // A new version does not prove a new pose; setting an equal one would wake the body for
        // nothing.
        if (position == rb->syncedPosition_ && rotation == rb->syncedRotation_) continue;
        b2Body* const body = rb->body_;
        body->SetTransform(toB2(position), toRadians(rotation));
        // Setting a pose does not wake a sleeping body: one moved into mid-air would hang there.
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        rb->syncedPosition_ = position;
        rb->syncedRotation_ = rotation;
        // Read back from the body, so that the write-back can tell by exact comparison whether the
        // step itself moved it.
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
        // A collider on a Rigidbody2D moves with that body and has no pose of its own to set.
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
            // Lowered before the build, because refreshSlot at its end counts a slot as live only
            // when no build is pending.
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
        // Physics knows only x and y; the object keeps its own z.
        t.setPosition(Vec3(position, t.position().z));
        // A body that slides without turning keeps its exact degrees, with no rounding through
        // radians at each step.
        if (angle != rb->bodyAngle_) t.setRotation(toDegrees(angle));
        rb->bodyPosition_ = position;
        rb->bodyAngle_ = angle;
        // Read back what the transform holds, so that rounding is not taken for a move by code.
        rb->syncedPosition_ = t.position().xy();
        rb->syncedRotation_ = t.rotation();
        rb->syncedVersion_ = t.worldVersion();
    }
}

}  // namespace engine
