#pragma once

#include <tuple>

#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerTarget.h"

/// A drag stick: publishes FieldStickEvent with each drag step, in world units.
class Fieldstick : public engine::Behaviour, public engine::ui::PointerTarget {
public:
    /// The last drag step.
    engine::Vec3 direction{};
    /// The last touch position, in world units.
    engine::Vec2 touchPoint{};
    /// The last drag position, in world units.
    engine::Vec2 dragPoint{};

    /// Back to rest: all three zero.
    void OnReturn();
    /// A drag over the stick, read from the frame's first touch.
    void OnDrag();

    void onPointerDown(const engine::ui::PointerEvent&) override { OnDrag(); }
    void onPointerDrag(const engine::ui::PointerEvent&) override { OnDrag(); }
    void onPointerUp(const engine::ui::PointerEvent&) override { OnReturn(); }
    bool handlesDrag() const override { return true; }

protected:
    void OnEnable() override { OnReturn(); }
};
