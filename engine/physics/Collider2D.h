#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody2D;

/// Where a collider's shape sits on the body that carries it: its centre and angle in the
/// body's frame, and the world scale of the collider's object.
struct ShapeFrame {
    Vec2 center;
    float angle = 0.0f;  ///< radians
    Vec2 scale{1.0f, 1.0f};
};

/// The sizes (box sides, circle radius, in units) authored colliders keep to: a millimetre
/// of the world up to far beyond any screen. Outside them the physics misbehaves.
inline constexpr double kMinColliderSize = 0.001;
inline constexpr double kMaxColliderSize = 1000.0;

/// A shape of the physics world. It hangs on the nearest enabled Rigidbody2D of its object or
/// an ancestor; without one it is a static body of its own at its object's pose. Its physics
/// layer is its object's layer. A trigger reports overlaps and never pushes.
///
/// The shape is (re)built on the next physics step or query after a change; a child collider's
/// place on its body is taken when it is built.
class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

    /// The body this collider hangs on, or nullptr when it is a static body of its own
    /// (or not in a world).
    Rigidbody2D* attachedRigidbody() const { return attachedBody_; }
    /// Whether the collider has a shape in the physics world right now.
    bool inWorld() const { return fixture_ != nullptr; }

protected:
    Collider2D() = default;

    void OnEnable() override;
    void OnDisable() override;

    /// Adds this collider's shape to `body` with the common settings in `def`.
    virtual b2Fixture* createFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const = 0;
    /// Asks for the shape to be rebuilt (after a size change).
    void markShapeChanged();

    bool isTrigger_ = false;
    Vec2 offset_{};

private:
    friend class ContactDispatcher;
    friend class PhysicsArea;
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;  // set while registered with a world
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;        // the static body of a collider without a Rigidbody2D
    Rigidbody2D* attachedBody_ = nullptr;
    int layer_ = 0;                    // the layer the fixture was filtered with
    bool needsBuild_ = false;
    Vec2 ownPosition_{};               // own body's pose as last synced with the transform
    float ownRotation_ = 0.0f;         // degrees
    // The behaviours its contact callbacks reach, gathered again when a component was added
    // to its object or its body's object (components only come) or its body changed.
    std::vector<Ref<Behaviour>> receivers_;
    std::size_t receiversSeen_ = 0;  // components of both objects at the gathering; 0: none yet
};

/// A contact between two non-trigger colliders, as seen by one of them.
struct Collision2D {
    Ref<Collider2D> collider;       ///< the other collider
    Ref<Collider2D> otherCollider;  ///< this side's own collider
    Ref<GameObject> gameObject;     ///< the other collider's object
    Ref<Rigidbody2D> rigidbody;     ///< the other collider's body, absent for a static collider
    Vec2 normal;                    ///< unit normal pointing from the other collider towards this one
    Vec2 point;                     ///< a world point of the contact
    Vec2 relativeVelocity;          ///< this side's velocity minus the other's at the contact, before impact
};

}  // namespace engine
