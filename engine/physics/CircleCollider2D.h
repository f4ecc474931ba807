#pragma once

#include <tuple>

#include "engine/physics/Collider2D.h"
#include "engine/reflect/Fields.h"

namespace engine {

/// A circle of `radius`, centred at `offset`; the larger of the object's x and y scales
/// scales the radius.
class CircleCollider2D final : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f) : radius_(radius) {}

    float radius() const { return radius_; }
    void setRadius(float radius);

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("radius", &CircleCollider2D::radius_).within(kMinColliderSize, kMaxColliderSize), field("offset", &CircleCollider2D::offset_),
                          field("isTrigger", &CircleCollider2D::isTrigger_)};
    }

protected:
    b2Fixture* createFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const override;

private:
    float radius_;
};

}  // namespace engine
