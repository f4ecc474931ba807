/*
 * Converts vectors and angles between the engine's types and Box2D's, and gets back the collider
 * stored in a fixture.
 */
#pragma once

#include <box2d/box2d.h>

#include <numbers>

#include "engine/math/Vec.h"

namespace engine {

class Collider2D;

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline float toRadians(float degrees) { return degrees * (std::numbers::pi_v<float> / 180.0f); }
inline float toDegrees(float radians) { return radians * (180.0f / std::numbers::pi_v<float>); }

/// Every fixture of the engine's world carries its collider.
inline Collider2D* colliderOf(b2Fixture& fixture) {
    // PhysicsWorld::buildShape() puts this pointer in the user data when it creates the fixture.
    return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}

}  // namespace engine
