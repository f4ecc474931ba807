#pragma once

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

/// A wheel of fortune: a press draws a slot from per-slot weights and turns the wheel, slowing
/// down, until it stops at that slot a whole number of turns further on. A press during a spin
/// extends it by a further draw.
class LuckySpin : public Bhv {
public:
    float currentSpeed = 0.0f;  ///< the last step, degrees per frame
    float targetAngle = 0.0f;   ///< where the running spin stops; grows from spin to spin
    float currentAngle = 0.0f;
    std::int32_t result = 0;  ///< the slot of the last draw
    bool isSpin = false;
    engine::Ref<engine::Transform> container;  ///< the wheel that turns
    float speed = 20.0f;                       ///< top speed, degrees per frame
    float angle = 45.0f;                       ///< one slot, degrees
    std::vector<float> rates;                  ///< one weight per slot, in slot order

    /// Called once when a spin comes to rest, with the slot the wheel then shows.
    std::function<void(int slot)> onStopped;
    /// Called after every frame the wheel turned, once its new angle is set.
    std::function<void()> onTurned;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("container", &LuckySpin::container), field("speed", &LuckySpin::speed),
                          field("angle", &LuckySpin::angle), field("rates", &LuckySpin::rates)};
    }

    void OnSpin();
    std::int32_t GetResult() const { return result; }
    /// A freshly drawn slot: the largest of one draw per slot in [0, weight], a draw equal to
    /// an earlier one left out; the last of equal largest draws wins.
    std::int32_t GetResultSlot() const;
    float GetAngle(int index) const;
    /// One frame of motion.
    void OnRotation();
    /// The slot under the pointer at the wheel's present angle.
    int shownSlot() const;

protected:
    void Enable() override {}
    void OnStart() override {}
    void OnUpdate() override { OnRotation(); }
    void Disable() override {}
};
