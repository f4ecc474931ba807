#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit2D.h"

struct b2AABB;
class b2Fixture;
class b2World;

namespace engine {

class Collider2D;
class PhysicsWorld;

/// One box test of PhysicsArea::anyOverlapBoxes: whether a collider on the layers of `mask`
/// that overlaps the box (centre, full size, angle in degrees) passes `accept`.
struct BoxTest {
    Vec2 center;
    Vec2 size;
    LayerMask mask = kAllLayers;
    bool (*accept)(const Collider2D&) = nullptr;  ///< asked about a collider the box meets; none: any
    float angleDegrees = 0.0f;
};

/// The colliders of one box of the world, gathered once (PhysicsWorld::gatherArea) for many
/// short queries inside it. Each query gives exactly what the world gives for it, bit for bit:
/// one that the gathered colliders cannot settle goes to the world. Valid until the world
/// next changes: use it at once, or forget it.
class PhysicsArea {
public:
    static constexpr std::size_t kMostBoxTests = 8;

    /// Whether the box from `low` to `high` lies inside the gathered box, on layers of `mask`.
    bool holds(Vec2 low, Vec2 high, LayerMask mask) const {
        return valid_ && (mask & ~mask_) == 0 && low.x >= low_.x && low.y >= low_.y && high.x <= high_.x &&
               high.y <= high_.y;
    }
    /// Forgets what was gathered (the world may have changed): every query goes to the world.
    void forget() { valid_ = false; }
    /// How many colliders were gathered.
    std::size_t size() const { return near_.size(); }

    /// Each of `tests` (at most kMostBoxTests), bit i of the answer for tests[i]. A test whose
    /// box lies inside the gathered one, on layers of its mask, is answered among the gathered
    /// colliders, passing over those whose bounds lie clear of it; the others ask the world.
    /// One walk of the gathered colliders serves them all.
    std::uint32_t anyOverlapBoxes(std::span<const BoxTest> tests) const;
    /// The world's raycast, answered among the gathered colliders when the ray lies inside the
    /// gathered box, on layers of its mask, and at most one collider there can be hit. Two or
    /// more go to the world, whose own search order settles a tie.
    std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) const;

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

        /// Whether it is on a layer of `mask` and its bounds do not lie clearly apart from a
        /// box test's `bounds` (by `gap`, their own margin): only then is the exact test needed.
        bool mayMeet(const b2AABB& bounds, float gap, LayerMask mask) const;
    };

    /// Empties the area, to be asked through `world`.
    void reset(PhysicsWorld& world);
    /// Gathers the colliders on the layers of `mask` whose bounds meet the box from `low` to
    /// `high`, from the tree of `box2d` (in sync with the scene).
    void gather(const b2World& box2d, Vec2 low, Vec2 high, LayerMask mask);
    PhysicsWorld& world() const;

    PhysicsWorld* world_ = nullptr;  // the world gathered from, asked what the area cannot settle
    std::vector<Near> near_;
    Vec2 low_;
    Vec2 high_;
    LayerMask mask_ = 0;
    bool valid_ = false;  // gathered for a box of some area
};

}  // namespace engine
