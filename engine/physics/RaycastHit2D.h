#pragma once

#include "engine/math/Vec.h"

namespace engine {

class Collider2D;

/// What a ray met first.
struct RaycastHit2D {
    Collider2D* collider = nullptr;  ///< valid until the end of the frame's destroys
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
};

}  // namespace engine
