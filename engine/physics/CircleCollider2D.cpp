/*
 * Builds a circle fixture from the radius and the object's scale, and asks for a rebuild when the
 * radius changes.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/scene/GameObject.h"

namespace engine {

void CircleCollider2D::setRadius(float radius) {
    radius_ = radius;
    markShapeChanged();
}

b2Fixture* CircleCollider2D::createFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const {
    // A Box2D circle cannot be stretched, so the larger scale counts: radius 0.5 at scale 2 by 3
    // gives 1.5.
    float radius = std::abs(radius_) * std::max(frame.scale.x, frame.scale.y);
    if (!(radius >= b2_linearSlop) || !std::isfinite(radius)) {
        Log::warning("physics: circle collider on '" + gameObject().name() + "' is too small or invalid; using the smallest circle");
        radius = b2_linearSlop;
    }
    b2CircleShape shape;
    shape.m_p = toB2(frame.center);
    shape.m_radius = radius;
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace engine
