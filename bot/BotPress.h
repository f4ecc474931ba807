#pragma once

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

/// A bot's press on a button that is shown and takes presses; false when it could not be pressed.
inline bool pressShownButton(engine::ui::Button* target) {
    if (!target || !target->gameObject().activeInHierarchy() || !target->interactable()) return false;
    target->click();
    return true;
}
