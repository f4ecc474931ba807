/*
 * Turns a box's size and its object's scale into a Box2D polygon when the world builds the shape;
 * setting a size only asks for that rebuild.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/scene/GameObject.h"

namespace engine {

void BoxCollider2D::setSize(Vec2 size) {
    size_ = size;
    markShapeChanged();
}

b2Fixture* BoxCollider2D::createFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const {
    float hx = std::abs(size_.x * frame.scale.x) * 0.5f;
    float hy = std::abs(size_.y * frame.scale.y) * 0.5f;
    // The comparisons are negated so that a NaN fails them too.
    if (!(hx >= b2_linearSlop) || !(hy >= b2_linearSlop) || !std::isfinite(hx) || !std::isfinite(hy)) {
        Log::warning("physics: box collider on '" + gameObject().name() + "' is too small or invalid; using the smallest box");
        // Each side is replaced by itself: size 4 by 0 at scale 1 keeps hx = 2, and only hy
        // becomes b2_linearSlop.
        hx = std::isfinite(hx) && hx >= b2_linearSlop ? hx : b2_linearSlop;
        hy = std::isfinite(hy) && hy >= b2_linearSlop ? hy : b2_linearSlop;
    }
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, toB2(frame.center), frame.angle);
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace engine
