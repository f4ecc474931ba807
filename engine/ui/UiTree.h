#pragma once

#include <optional>

#include "engine/ui/UiLayout.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class UiScreen;

/// The canvas whose tree holds `object`: the nearest one on it or above it, or nullptr.
Canvas* canvasOf(const GameObject& object);

/// `child` laid out in its parent's placement `parent`.
UiPlacement placeChild(const GameObject& child, const UiPlacement& parent, const UiScreen& screen);

/// The placement of a canvas's own object: the whole window.
UiPlacement canvasPlacement(const UiScreen& screen);

/// `object` laid out from its canvas down; nullopt when it is under no canvas.
std::optional<UiPlacement> placementOf(const GameObject& object, const UiScreen& screen);

}  // namespace engine::ui
