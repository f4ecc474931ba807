/*
 * Turns Box2D's contact callbacks into calls on behaviours. BeginContact() and EndContact() queue
 * events and keep overlaps_ as the list of trigger pairs touching now. PhysicsWorld::step() calls
 * dispatch() after the step and the write-back of transforms; it plays the queue, then reports the
 * pairs that still overlap. Box2D also ends contacts when a fixture is destroyed, so exits can be
 * queued between steps and wait for the next dispatch.
 */
#include "engine/physics/ContactDispatcher.h"

#include <algorithm>

#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

/// Enabled, on an active object: a collider that may take part in a callback.
bool live(const Collider2D* collider) {
    return collider && collider->isActiveAndEnabled() && collider->gameObject().activeInHierarchy();
}

}  // namespace

bool ContactDispatcher::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Uses the layer stored at the last build or refilter, not the object's current one, which
    // syncFromScene() copies over before a step.
    return layers_.collides(colliderOf(*a)->layer_, colliderOf(*b)->layer_);
}

void ContactDispatcher::BeginContact(b2Contact* contact) {
    b2Fixture* const fa = contact->GetFixtureA();
    b2Fixture* const fb = contact->GetFixtureB();
    Collider2D* const a = colliderOf(*fa);
    Collider2D* const b = colliderOf(*fb);
    if (fa->IsSensor() || fb->IsSensor()) {
        // A contact keeps its A and B for life, so EndContact() can look for the pair in this
        // order only.
        overlaps_.push_back({fa, fb, a, b});
        events_.push_back({Kind::TriggerEnter, a, b, {}, {}, {}});
        return;
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const int points = contact->GetManifold()->pointCount;
    b2Vec2 point = points > 0 ? manifold.points[0] : fa->GetBody()->GetPosition();
    // Two contact points are reported as their midpoint: (0, 0) and (1, 0) give (0.5, 0).
    if (points > 1) point = 0.5f * (manifold.points[0] + manifold.points[1]);
    // Begin comes before the solver: these are the velocities of the impact.
    const b2Vec2 relative = fa->GetBody()->GetLinearVelocityFromWorldPoint(point) -
                            fb->GetBody()->GetLinearVelocityFromWorldPoint(point);
    // Box2D's normal points from A to B; the event stores it pointing towards A.
    events_.push_back({Kind::CollisionEnter, a, b, fromB2(-manifold.normal), fromB2(point), fromB2(relative)});
}

void ContactDispatcher::EndContact(b2Contact* contact) {
    b2Fixture* const fa = contact->GetFixtureA();
    b2Fixture* const fb = contact->GetFixtureB();
    Collider2D* const a = colliderOf(*fa);
    Collider2D* const b = colliderOf(*fb);
    if (fa->IsSensor() || fb->IsSensor()) {
        const auto it = std::find_if(overlaps_.begin(), overlaps_.end(),
                                     [&](const Overlap& o) { return o.fixtureA == fa && o.fixtureB == fb; });
        if (it == overlaps_.end()) return;
        *it = std::move(overlaps_.back());
        // The last pair has taken the freed place; the order of overlaps_ carries no meaning.
        overlaps_.pop_back();
        events_.push_back({Kind::TriggerExit, a, b, {}, {}, {}});
        return;
    }
    events_.push_back({Kind::CollisionExit, a, b, {}, {}, {}});
}

namespace {

/// Fills the collider's list of receivers unless its objects kept their components.
void gatherReceivers(Collider2D& collider, std::vector<Ref<Behaviour>>& receivers, std::size_t& seen) {
    const GameObject& own = collider.gameObject();
    const Rigidbody2D* const body = collider.attachedRigidbody();
    // Null when the body sits on the collider's own object, so that its behaviours are not listed
    // and called twice.
    const GameObject* const carrier = body && &body->gameObject() != &own ? &body->gameObject() : nullptr;
    const std::size_t components = own.components().size() + (carrier ? carrier->components().size() : 0);
    // The total is enough to notice a change, as components only come: 3 on the collider's object
    // and 2 on the carrier's make 5, and one more makes 6. A change of body could leave the total
    // equal, so releaseShape() resets it to 0.
    if (components == seen) return;
    seen = components;
    receivers.clear();
    for (const GameObject* object : {&own, carrier}) {
        if (!object) continue;
        for (const auto& component : object->components())
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(behaviour);
    }
}

}  // namespace

template <class Call>
void ContactDispatcher::forEachReceiver(const Ref<Collider2D>& collider, Call&& call) {
    constexpr std::size_t kLent = ~std::size_t{0};  // the list is out for these calls
    Collider2D& self = *collider;
    gatherReceivers(self, self.receivers_, self.receiversSeen_);
    // A callback may add components or disable or destroy anything, this collider included:
    // call from the list as it was, and check each receiver before its call.
    const std::size_t seen = self.receiversSeen_;
    std::vector<Ref<Behaviour>> receivers = std::move(self.receivers_);
    // If a callback makes releaseShape() run, the count becomes 0 and the old list, which may name
    // another body's behaviours, is not given back below.
    self.receiversSeen_ = kLent;
    for (const Ref<Behaviour>& ref : receivers) {
        Behaviour* const behaviour = ref.get();
        if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
        call(*behaviour);
    }
    // Give it back unless the collider went or its list was dropped or gathered anew meanwhile.
    if (Collider2D* const still = collider.get(); still && still->receiversSeen_ == kLent) {
        still->receivers_ = std::move(receivers);
        still->receiversSeen_ = seen;
    }
}

void ContactDispatcher::deliver(const Event& event) {
    const auto side = [&](const Ref<Collider2D>& self, const Ref<Collider2D>& other, Vec2 normal, Vec2 velocity) {
        Collider2D* const me = self.get();
        Collider2D* const them = other.get();
        const bool exit = event.kind == Kind::TriggerExit || event.kind == Kind::CollisionExit;
        // An exit still reaches a live collider whose partner was deactivated; nothing reaches
        // or mentions a destroyed one.
        if (!live(me) || !them || (!exit && !live(them))) return;
        switch (event.kind) {
        case Kind::TriggerEnter:
            // The partner is looked up before each receiver's call, since an earlier receiver may
            // have destroyed it.
            forEachReceiver(self, [&](Behaviour& b) { if (other) b.OnTriggerEnter2D(*other); });
            break;
        case Kind::TriggerExit:
            forEachReceiver(self, [&](Behaviour& b) { if (other) b.OnTriggerExit2D(*other); });
            break;
        case Kind::CollisionEnter:
        case Kind::CollisionExit: {
            // One value serves all receivers of this side.
            const Collision2D collision{them, me, &them->gameObject(), them->attachedRigidbody(),
                                        normal, event.point, velocity};
            if (event.kind == Kind::CollisionEnter)
                forEachReceiver(self, [&](Behaviour& b) { b.OnCollisionEnter2D(collision); });
            else
                forEachReceiver(self, [&](Behaviour& b) { b.OnCollisionExit2D(collision); });
            break;
        }
        }
    };
    side(event.a, event.b, event.normalTowardsA, event.velocityAMinusB);
    // B gets the mirror image: a normal of (0, 1) and a velocity of (0, -3) for A become (0, -1)
    // and (0, 3).
    side(event.b, event.a, event.normalTowardsA * -1.0f, event.velocityAMinusB * -1.0f);
}

void ContactDispatcher::dispatch() {
    // Callbacks may destroy fixtures and so queue new exits. The swap sends those to the other
    // vector, leaving this loop's untouched, and they are delivered by the next dispatch.
    delivering_.swap(events_);
    for (const Event& event : delivering_) deliver(event);
    delivering_.clear();

    // Iterates a copy, as a callback that ends an overlap removes and reorders entries in
    // overlaps_. A pair that entered in this step is already in it, so it gets its enter and its
    // first stay in the same dispatch.
    staying_ = overlaps_;
    for (const Overlap& overlap : staying_) {
        if (!live(overlap.a.get()) || !live(overlap.b.get())) continue;
        forEachReceiver(overlap.a, [&](Behaviour& b) { if (overlap.b) b.OnTriggerStay2D(*overlap.b); });
        // A's receivers may have disabled or destroyed either collider, so both are checked again
        // before B's turn.
        if (!live(overlap.a.get()) || !live(overlap.b.get())) continue;
        forEachReceiver(overlap.b, [&](Behaviour& b) { if (overlap.a) b.OnTriggerStay2D(*overlap.a); });
    }
    staying_.clear();
}

}  // namespace engine
