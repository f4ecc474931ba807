#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool SpriteRenderer::isVisible() const { return enabled_ && sprite_ && gameObject().activeInHierarchy(); }

void SpriteRenderer::draw(Renderer& renderer, const Camera& camera, Vec2 screen) const {
    if (!isVisible() || color_.a <= 0.0f) return;
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return;

    const float ppu = camera.pixelsPerUnit(screen);
    const Vec2 size = sprite_->worldSize();
    const float w = size.x * std::fabs(scale.x) * ppu;
    const float h = size.y * std::fabs(scale.y) * ppu;
    // A negative scale mirrors like a flip; both mirror about the pivot.
    const bool mirrorX = flipX_ != (scale.x < 0.0f);
    const bool mirrorY = flipY_ != (scale.y < 0.0f);
    const Vec2 pivot = sprite_->pivot();
    const float pivotX = (mirrorX ? 1.0f - pivot.x : pivot.x) * w;
    const float pivotY = (mirrorY ? pivot.y : 1.0f - pivot.y) * h;

    const Vec2 at = camera.worldToScreen(t.position(), screen);
    const RectF target{at.x - pivotX, at.y - pivotY, w, h};
    // World rotation turns counter-clockwise; the screen's y points down.
    renderer.drawTexture(*sprite_->texture(), sprite_->rect(), target, -static_cast<double>(t.rotation()),
                         {pivotX, pivotY}, mirrorX, mirrorY, color_);
}

}  // namespace engine
