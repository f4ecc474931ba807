#pragma once

#include "engine/math/Vec.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

/// One touch as the UI hands it to the element that took it. Positions in canvas units.
struct PointerEvent {
    int touchId = 0;
    Vec2 position;
    Vec2 pressPosition;
    /// Moved since the last event of this touch.
    Vec2 delta;
    /// The receiving element's rectangle on its canvas now.
    UiRect rect;
    /// On release: the touch was lifted over this element (nothing else on top of it there).
    bool over = false;
    /// On release: the press was handed to a scrolling parent, or the element went away.
    bool cancelled = false;
};

/// A control that takes presses (a button, a slider, a list, a text field). The topmost one
/// under a press takes it and keeps that touch until it is lifted; the game never sees it.
/// Implemented by behaviours; only active, enabled ones are offered presses.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerDrag(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    /// Whether it follows drags. A press on a control that does not, inside one that does
    /// (a button in a scroll list), moves to the outer one once the touch has moved far enough.
    virtual bool handlesDrag() const { return false; }
    /// Whether a press at `canvasPoint`, inside its rectangle, is its own; one it refuses
    /// passes to what lies under it.
    virtual bool takesPressAt(Vec2 /*canvasPoint*/) const { return true; }
};

}  // namespace engine::ui
