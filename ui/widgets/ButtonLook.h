#pragma once

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

/// Makes `button` take presses or not, and look it: a button that does nothing is greyed.
inline void showInteractable(engine::ui::Button& button, bool on) {
    constexpr engine::Color kLit{1.0f, 1.0f, 1.0f, 1.0f};
    constexpr engine::Color kGreyed{0.6f, 0.6f, 0.6f, 1.0f};
    button.setInteractable(on);
    if (auto* const look = button.gameObject().getComponent<engine::ui::Image>()) look->setColor(on ? kLit : kGreyed);
}
