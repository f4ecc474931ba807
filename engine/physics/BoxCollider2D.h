/*
 * Describes a box collider: its size, the fields it offers to reflection and the override that
 * makes its fixture.
 */
#pragma once

#include <tuple>

#include "engine/physics/Collider2D.h"
#include "engine/reflect/Fields.h"

namespace engine {

/// An axis-aligned box (in its object's frame) of `size`, centred at `offset`.
class BoxCollider2D final : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1.0f, 1.0f}) : size_(size) {}

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

    static constexpr auto fields() {
        using reflect::field;
        // The limits belong to the field description alone. setSize() stores what it is given, so
        // createFixture() checks the scaled size again.
        return std::tuple{field("size", &BoxCollider2D::size_).within(kMinColliderSize, kMaxColliderSize), field("offset", &BoxCollider2D::offset_),
                          field("isTrigger", &BoxCollider2D::isTrigger_)};
    }

protected:
    b2Fixture* createFixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) const override;

private:
    Vec2 size_;
};

}  // namespace engine
