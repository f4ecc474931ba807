#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/loop/FrameService.h"
#include "engine/math/Vec.h"
#include "engine/physics/PhysicsLayers.h"

struct b2AABB;
class b2Body;
class b2Fixture;
class b2World;

namespace engine {

class Collider2D;
class ContactDispatcher;
class GameObject;
class Rigidbody2D;

/// The colliders near one spot, gathered once for several box tests there (see
/// PhysicsWorld::gatherBox). Valid until the world next changes: use it at once.
class OverlapArea {
public:
    std::size_t size() const { return fixtures_.size(); }

private:
    friend class PhysicsWorld;
    std::vector<b2Fixture*> fixtures_;
};

/// An OverlapArea with the box and the mask it was gathered for (PhysicsWorld::gatherArea), so
/// that short rays inside the box can be answered among its colliders too.
class QueryArea {
public:
    /// Whether the box from `low` to `high` lies inside the gathered box, on layers of `mask`.
    bool holds(Vec2 low, Vec2 high, LayerMask mask) const {
        return valid_ && (mask & ~mask_) == 0 && low.x >= low_.x && low.y >= low_.y && high.x <= high_.x &&
               high.y <= high_.y;
    }
    /// Forgets what was gathered (the world may have changed): every query goes to the world.
    void forget() { valid_ = false; }

private:
    friend class PhysicsWorld;
    /// What the queries read of a gathered collider, copied out at the gather so that a query
    /// walks one short array instead of each fixture's collider and proxy.
    struct Near {
        b2Fixture* fixture = nullptr;
        Collider2D* collider = nullptr;
        Vec2 low, high;            // the fixture's bounds (its first child's), skin included
        LayerMask layer = 0;       // the collider's layer bit
        bool wholeBounds = false;  // a shape of one piece: the bounds are all of it
        bool oneChild = false;
    };
    std::vector<Near> near_;
    Vec2 low_;
    Vec2 high_;
    LayerMask mask_ = 0;
    bool valid_ = false;  // gathered for a box of some area
};

/// One of several unturned box tests asked at once (PhysicsWorld::anyOverlapBoxes).
struct BoxTest {
    Vec2 center;
    Vec2 size;
    LayerMask mask = kAllLayers;
    bool (*accept)(const Collider2D&) = nullptr;  ///< asked about a collider the box meets; none: any
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;  ///< valid until the end of the frame's destroys
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
};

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
    /// Every collider that overlaps the box (centre, full size, angle in degrees).
    std::vector<Collider2D*> overlapBox(Vec2 center, Vec2 size, float angleDegrees = 0.0f, LayerMask mask = kAllLayers);
    /// Whether a collider on the layers of `mask` that overlaps the box passes `accept`; stops
    /// at the first one and makes no list (for look-ahead queries asked many times a frame).
    bool anyOverlapBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                       const std::function<bool(const Collider2D&)>& accept);
    /// Gathers into `area` the colliders on the layers of `mask` whose bounds meet the unturned
    /// box: one search of the tree that several box tests inside it then share.
    void gatherBox(Vec2 center, Vec2 size, LayerMask mask, OverlapArea& area);
    /// anyOverlapBox among the colliders of `area` only: the same answer for a box inside the
    /// gathered one, on layers of the gathered mask.
    bool anyOverlapBox(const OverlapArea& area, Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                       const std::function<bool(const Collider2D&)>& accept);
    /// Every collider that contains the point.
    std::vector<Collider2D*> overlapPoint(Vec2 point, LayerMask mask = kAllLayers);

    /// gatherBox, keeping the box and the mask in `area` for the rays below.
    void gatherArea(Vec2 center, Vec2 size, LayerMask mask, QueryArea& area);
    /// raycast answered among the colliders of `area` when the ray lies inside its box, on
    /// layers of its mask, and at most one collider there can be hit: then it is the same hit
    /// as raycast gives, found without a search of the whole world. Otherwise it asks the world.
    std::optional<RaycastHit2D> raycast(const QueryArea& area, Vec2 origin, Vec2 direction, float maxDistance,
                                        LayerMask mask);
    /// anyOverlapBox among the colliders of `area` when the box lies inside the gathered one, on
    /// layers of its mask; colliders whose bounds lie clear of the box are passed over without
    /// the exact test. Otherwise it asks the whole world. The same answer either way.
    bool anyOverlapBox(const QueryArea& area, Vec2 center, Vec2 size, float angleDegrees, LayerMask mask,
                       const std::function<bool(const Collider2D&)>& accept);
    /// anyOverlapBox(area, ...) for each of `tests` at an angle of 0, bit i of the answer for
    /// tests[i]: one walk of the gathered colliders serves them all (at most 8 tests).
    std::uint32_t anyOverlapBoxes(const QueryArea& area, std::span<const BoxTest> tests);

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
    /// A gathered collider of a layer in `mask` whose bounds do not lie clearly apart from a
    /// box test's `bounds` (by `gap`, their own margin): only such a one needs the exact test.
    static bool mayMeet(const QueryArea::Near& near, const b2AABB& bounds, float gap, LayerMask mask);
    std::size_t pendingBuilds_ = 0;
    long steps_ = 0;
    bool stepping_ = false;
    // Queries sync with the scene only when something may have changed since the last sync.
    std::uint64_t syncedChanges_ = ~0ull;
    bool membersChanged_ = true;  // bodies or colliders came or went
    void syncForQuery();
};

}  // namespace engine
