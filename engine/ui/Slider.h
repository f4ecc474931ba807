#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

/// A horizontal slider over its own rectangle: a press or drag sets the value from the touch's
/// place between the left edge (minValue) and the right edge (maxValue). `fill` (its right
/// anchor) and `handle` (both its x anchors) follow the value when set.
/// Listeners hear every change of value, and only changes.
class Slider final : public Behaviour, public PointerTarget {
public:
    float value() const { return value_; }
    /// Clamped to min..max; listeners are called when the value changes.
    void setValue(float value);
    /// The same, without calling listeners.
    void setValueWithoutNotify(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    /// Swapped when given the wrong way round; the value is clamped into the new range.
    void setRange(float min, float max);
    /// 0..1 across the range.
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue_ + (maxValue_ - minValue_) * t); }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    void setFill(RectTransform* fill) { fill_ = fill; }
    void setHandle(RectTransform* handle) { handle_ = handle; }

    void onPointerDown(const PointerEvent& event) override { follow(event); }
    void onPointerDrag(const PointerEvent& event) override { follow(event); }
    bool handlesDrag() const override { return true; }

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("value", &Slider::value_),       field("minValue", &Slider::minValue_),
                          field("maxValue", &Slider::maxValue_), field("interactable", &Slider::interactable_),
                          field("fill", &Slider::fill_),         field("handle", &Slider::handle_)};
    }

protected:
    void Awake() override;

private:
    void follow(const PointerEvent& event);
    void place();

    float value_ = 0.0f;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool interactable_ = true;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine::ui
