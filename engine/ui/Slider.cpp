/*
 * Holds a value within a range and shows it by moving anchors. A press or drag goes through follow
 * to setValue, which clamps, has place move the fill and handle, and calls listeners last.
 * setRange orders its bounds first because std::clamp needs the minimum not to exceed the maximum.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <utility>

namespace engine::ui {

void Slider::Awake() {
    setRange(minValue_, maxValue_);
    place();
}

void Slider::setRange(float min, float max) {
    if (min > max) std::swap(min, max);
    minValue_ = min;
    maxValue_ = max;
    setValue(value_);
}

// An empty range gives 0 instead of a division by zero.
float Slider::normalizedValue() const {
    return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0.0f;
}

void Slider::setValueWithoutNotify(float value) {
    value_ = std::clamp(value, minValue_, maxValue_);
    place();
}

void Slider::setValue(float value) {
    const float before = value_;
    setValueWithoutNotify(value);
    if (value_ != before) onValueChanged_.invoke(value_);
}

void Slider::follow(const PointerEvent& event) {
    if (!interactable_ || event.rect.w <= 0.0f) return;
    setNormalizedValue(std::clamp((event.position.x - event.rect.x) / event.rect.w, 0.0f, 1.0f));
}

void Slider::place() {
    const float t = normalizedValue();
    if (RectTransform* const fill = fill_.get()) fill->setAnchorMax({t, fill->anchorMax().y});
    if (RectTransform* const handle = handle_.get()) {
        handle->setAnchorMin({t, handle->anchorMin().y});
        handle->setAnchorMax({t, handle->anchorMax().y});
    }
}

}  // namespace engine::ui
