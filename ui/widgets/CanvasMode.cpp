#include "ui/widgets/CanvasMode.h"

#include "engine/scene/GameObject.h"

// The engine draws every canvas over the screen with the main camera's view, so a canvas
// needs no camera of its own: setting the mode is all there is to do.
void CanvasMode::OnEnable() {
    if (engine::ui::Canvas* const canvas = gameObject().getComponent<engine::ui::Canvas>()) canvas->setRenderMode(mode);
}
