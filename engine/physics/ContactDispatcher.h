#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/Ref.h"

namespace engine {

class Behaviour;
class Collider2D;

/// Box2D's contact listener and filter for the physics world. During a step it only records
/// what began and ended (Box2D forbids changes inside its callbacks); dispatch() then calls
/// the behaviours, which may destroy, deactivate or move anything.
class ContactDispatcher final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactDispatcher(const LayerMatrix& layers) : layers_(layers) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// Calls the enter and exit callbacks recorded since the last dispatch, then trigger-stay
    /// for every pair overlapping now.
    void dispatch();

    std::size_t overlapCount() const { return overlaps_.size(); }

private:
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

    struct Event {
        Kind kind;
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        Vec2 normalTowardsA;   // collisions only
        Vec2 point;
        Vec2 velocityAMinusB;
    };

    struct Overlap {
        const b2Fixture* fixtureA;
        const b2Fixture* fixtureB;
        Ref<Collider2D> a;
        Ref<Collider2D> b;
    };

    void deliver(const Event& event);
    /// Calls `call` on every active behaviour of the collider's object and of its body's object.
    template <class Call>
    void forEachReceiver(const Ref<Collider2D>& collider, Call&& call);

    const LayerMatrix& layers_;
    std::vector<Event> events_;
    std::vector<Overlap> overlaps_;
    std::vector<Event> delivering_;
    std::vector<Overlap> staying_;
};

}  // namespace engine
