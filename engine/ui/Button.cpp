/*
 * Turns pointer events into pressed, released and click events.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::click() {
    if (interactable_ && isActiveAndEnabled()) onClick_.invoke();
}

void Button::onPointerDown(const PointerEvent& /*event*/) {
    pressed_ = true;
    onPressed_.invoke();
}

void Button::onPointerUp(const PointerEvent& event) {
    if (!pressed_) return;
    // Cleared before the listeners run, so one that disables the button cannot cause a second
    // release through OnDisable.
    pressed_ = false;
    onReleased_.invoke();
    if (event.over && !event.cancelled && interactable_) onClick_.invoke();
}

void Button::OnDisable() {
    if (!pressed_) return;
    pressed_ = false;
    onReleased_.invoke();
}

}  // namespace engine::ui
