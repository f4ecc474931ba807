#pragma once

#include "engine/math/Vec.h"
#include "engine/render/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiLayout.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

class FontCache;
class UiScreen;

/// What a graphic is handed when its canvas draws it.
struct UiDrawContext {
    Renderer& renderer;
    const UiScreen& screen;
    FontCache& fonts;
    UiPlacement placement;
    /// The element's rectangle in window pixels (its scale applied).
    RectF pixels;
};

/// Something a canvas draws in its element's rectangle: a picture, a text, a video frame.
/// Drawn in tree order: a later sibling over an earlier one, children over their parent.
class Graphic : public Behaviour {
public:
    /// Called only while enabled on an object active in the hierarchy.
    virtual void drawUi(const UiDrawContext& context) = 0;
};

}  // namespace engine::ui
