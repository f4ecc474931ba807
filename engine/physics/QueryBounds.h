#pragma once

// The bounds arithmetic that the world's box queries and a gathered area's share, so that
// both tell a collider apart from a box by the very same numbers.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/math/Vec.h"

namespace engine {

/// Half the sides of a query box of `size`; none for a box of no area or of a size that is
/// not a number.
inline std::optional<Vec2> halfSides(Vec2 size) {
    const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    if (!(half.x > 0.0f) || !(half.y > 0.0f) || !std::isfinite(half.x) || !std::isfinite(half.y)) return std::nullopt;
    return half;
}

/// The gap between `bounds` and another's that tells them apart: far beyond the exact test's
/// rounding at their size.
inline float apartGap(const b2AABB& bounds) {
    const float extent = std::max({std::abs(bounds.lowerBound.x), std::abs(bounds.upperBound.x),
                                   std::abs(bounds.lowerBound.y), std::abs(bounds.upperBound.y)});
    return 0.01f + extent * 1e-5f;
}

/// Whether a fixture's bounds (`ownLow` to `ownHigh`) lie clearly apart (by `gap`,
/// apartGap(bounds)) from the query box's `bounds` (both with their radius): then the shapes
/// are too far apart to touch, whatever the exact test's rounding, and that test, the costly
/// part of a box query, can be spared. The gap is worked out once for a box tested against many.
inline bool boundsApart(const b2AABB& bounds, float gap, b2Vec2 ownLow, b2Vec2 ownHigh) {
    return bounds.lowerBound.x > ownHigh.x + gap || ownLow.x > bounds.upperBound.x + gap ||
           bounds.lowerBound.y > ownHigh.y + gap || ownLow.y > bounds.upperBound.y + gap;
}

/// Only shapes of one piece have their whole bounds in GetAABB(0).
inline bool hasWholeBounds(const b2Fixture& fixture) {
    return fixture.GetType() == b2Shape::e_polygon || fixture.GetType() == b2Shape::e_circle;
}

}  // namespace engine
