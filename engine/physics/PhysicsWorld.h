#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/loop/FrameService.h"
#include "engine/math/Vec.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit2D.h"

class b2Body;
class b2World;

namespace engine {

class Collider2D;
class ContactDispatcher;
class GameObject;
class PhysicsArea;
class Rigidbody2D;

/// The 2D physics world: one per process at a time, a frame service of the Engine.
/// Each frame with a time scale above 0 runs one step of 1/60 s: transforms moved by code
/// teleport their bodies, the world steps, bodies write their poses back to their transforms,
/// then the contact callbacks run on every behaviour of both objects.
class PhysicsWorld final : public FrameService {
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit PhysicsWorld(Vec2 gravity = {0.0f, -9.81f});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of this process, or nullptr. Components find their world through it.
    static PhysicsWorld* current();

    Vec2 gravity() const;
    void setGravity(Vec2 gravity);

    /// Whether colliders on these layers touch (contacts and triggers). All pairs do by default.
    bool layersCollide(int a, int b) const { return layers_.collides(a, b); }
    void setLayersCollide(int a, int b, bool collide);
    const LayerMatrix& layerMatrix() const { return layers_; }

    /// Called by the Engine once per frame: one step unless the time scale is 0.
    void physicsStep(const Time& time) override;
    /// One step of kStep, with the transform sync and the callbacks.
    void step();
    long stepCount() const { return steps_; }

    /// The nearest collider hit by the ray from `origin` along `direction` within `maxDistance`,
    /// among colliders on the layers of `mask`. Triggers are hit too.
    std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask = kAllLayers);
    /// Every collider on the layers of `mask` that overlaps the box (centre, full size, angle
    /// in degrees).
    std::vector<Collider2D*> overlapBox(Vec2 center, Vec2 size, float angleDegrees = 0.0f, LayerMask mask = kAllLayers);
    /// Every collider on the layers of `mask` that contains the point.
    std::vector<Collider2D*> overlapPoint(Vec2 point, LayerMask mask = kAllLayers);
    /// Gathers into `area` the colliders on the layers of `mask` whose bounds meet the unturned
    /// box: one search of the world that many short queries inside the box then share.
    void gatherArea(Vec2 center, Vec2 size, LayerMask mask, PhysicsArea& area);

    /// Makes the Box2D world anew with the bodies and shapes of its members now, so that what
    /// follows does not depend on what came before (Box2D's tree, its ids and its contacts
    /// hold their history): a run started this way plays the same in a long session as in a
    /// replay of it. Contacts begin again. Not during a step.
    void startAfresh();

    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }

private:
    friend class Collider2D;
    friend class Rigidbody2D;

    // Called by the components.
    void addBody(Rigidbody2D& body);
    void removeBody(Rigidbody2D& body);
    void addCollider(Collider2D& collider);
    void removeCollider(Collider2D& collider);
    void requestBuild(Collider2D& collider);
    /// Rebuilds every collider below `body`'s object that is in the world.
    void requestBuildBelow(const Rigidbody2D& body);
    /// Destroys the fixtures that hang on `body`, before the body itself goes; they are
    /// rebuilt elsewhere at the next sync if still enabled.
    void releaseCollidersOn(Rigidbody2D& body);
    void releaseShape(Collider2D& collider);
    b2World& box2d() { return *world_; }

    void buildShape(Collider2D& collider);
    /// Teleports bodies whose transforms moved, refilters changed layers, builds pending shapes.
    void syncFromScene();
    void writeBackAfterStep();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactDispatcher> contacts_;
    LayerMatrix layers_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    /// What the sync reads of each collider every frame, kept side by side in the order of
    /// colliders_ so that the walk touches a collider itself only when it has work to do.
    struct SyncSlot {
        const GameObject* object = nullptr;
        std::uint64_t ownVersion = ~0ull;  // its own body's transform world version at the last sync
        int layer = 0;                     // the layer its fixture was filtered with
        bool live = false;                 // has a shape and no build pending
        bool own = false;                  // a static body of its own
    };
    std::vector<SyncSlot> slots_;
    /// Copies the collider's shape state into its slot, after any change to it.
    void refreshSlot(const Collider2D& collider);
    std::size_t pendingBuilds_ = 0;
    long steps_ = 0;
    bool stepping_ = false;
    // Queries sync with the scene only when something may have changed since the last sync.
    std::uint64_t syncedChanges_ = ~0ull;
    bool membersChanged_ = true;  // bodies or colliders came or went
    void syncForQuery();
};

}  // namespace engine
