/*
 * Finds an object's canvas and works out where the object lies on it. placementOf climbs to the
 * nearest canvas, then places each level through placeChild on the way back down, so a parent is
 * placed before its child. Nothing is cached here.
 */
#include "engine/ui/UiTree.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"

namespace engine::ui {

Canvas* canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* const canvas = o->getComponent<Canvas>()) return canvas;
    return nullptr;
}

UiPlacement canvasPlacement(const UiScreen& screen) { return {screen.canvasRect(), {}}; }

UiPlacement placeChild(const GameObject& child, const UiPlacement& parent, const UiScreen& screen) {
    // A nested canvas starts again from the whole window, whatever its parent's placement.
    if (child.getComponent<Canvas>()) return canvasPlacement(screen);
    const RectTransform* const rect = child.getComponent<RectTransform>();
    // Without a RectTransform the object adds no layout: its children see the parent's placement.
    if (!rect) return parent;
    const UiRect reference =
        rect->anchorToSafeArea() ? parent.space.toLocal(screen.safeCanvasRect()) : parent.local;
    return placeRect(rect->layout(), reference, parent.space);
}

std::optional<UiPlacement> placementOf(const GameObject& object, const UiScreen& screen) {
    if (object.getComponent<Canvas>()) return canvasPlacement(screen);
    const GameObject* const parent = object.parent();
    if (!parent) return std::nullopt;
    const std::optional<UiPlacement> above = placementOf(*parent, screen);
    if (!above) return std::nullopt;
    return placeChild(object, *above, screen);
}

}  // namespace engine::ui
