#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool SpriteRenderer::isVisible() const { return enabled_ && sprite_ && gameObject().activeInHierarchy(); }

namespace {

/// Sizes a hair off a whole pixel are that pixel: the texture is then copied, not stretched.
float wholeIfClose(float pixels) {
    const float whole = std::round(pixels);
    return std::fabs(pixels - whole) < 1e-3f ? whole : pixels;
}

}  // namespace

bool SpriteDraw::coversOpaque(Vec2 size) const {
    if (!texture || !texture->opaque() || tint.a < 1.0f || std::fmod(clockwiseDegrees, 360.0) != 0.0) return false;
    // The renderer rounds each edge to the nearest pixel.
    const RectF drawn = onWholePixels(target);
    return drawn.x <= 0.0f && drawn.y <= 0.0f && drawn.x + drawn.w >= size.x && drawn.y + drawn.h >= size.y;
}

bool SpriteDraw::mayShowOn(Vec2 size) const {
    float minX = target.x, maxX = target.x + target.w, minY = target.y, maxY = target.y + target.h;
    if (std::fmod(clockwiseDegrees, 360.0) != 0.0) {
        // Turned, it stays within the circle about its turning point through its farthest corner.
        const float cx = target.x + centre.x, cy = target.y + centre.y;
        const float dx = std::max(centre.x, target.w - centre.x), dy = std::max(centre.y, target.h - centre.y);
        const float reach = std::sqrt(dx * dx + dy * dy);
        minX = cx - reach, maxX = cx + reach, minY = cy - reach, maxY = cy + reach;
    }
    // A pixel of slack for the rounding of edges to whole pixels.
    return maxX > -1.0f && maxY > -1.0f && minX < size.x + 1.0f && minY < size.y + 1.0f;
}

std::optional<SpriteDraw> SpriteRenderer::placement(const Camera& camera, Vec2 screen, std::optional<Vec3> at) const {
    if (!isVisible() || color_.a <= 0.0f || !sprite_->texture()) return std::nullopt;
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return std::nullopt;

    // The sprite's exact size on the screen; a hair off a whole pixel is that pixel, so the
    // texture is copied, not stretched.
    const float ppu = camera.pixelsPerUnit(screen);
    const Vec2 size = sprite_->worldSize();
    float w = wholeIfClose(size.x * std::fabs(scale.x) * ppu);
    float h = wholeIfClose(size.y * std::fabs(scale.y) * ppu);
    // A scaled vector sprite is drawn from a copy rasterised at its drawn size.
    const Sprite& drawn = *atSize_.pick(sprite_, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    if (&drawn != sprite_.get()) {
        w = static_cast<float>(drawn.rect().w);
        h = static_cast<float>(drawn.rect().h);
    }
    // A negative scale mirrors like a flip; both mirror about the pivot.
    const bool mirrorX = flipX_ != (scale.x < 0.0f);
    const bool mirrorY = flipY_ != (scale.y < 0.0f);
    const Vec2 pivot = sprite_->pivot();
    const float pivotX = (mirrorX ? 1.0f - pivot.x : pivot.x) * w;
    const float pivotY = (mirrorY ? pivot.y : 1.0f - pivot.y) * h;

    const Vec2 pixel = camera.worldToScreen(at.value_or(t.position()), screen);
    // World rotation turns counter-clockwise; the screen's y points down.
    return SpriteDraw{drawn.texture().get(),
                      drawn.rect(),
                      RectF{pixel.x - pivotX, pixel.y - pivotY, w, h},
                      -static_cast<double>(t.rotation()),
                      {pivotX, pivotY},
                      mirrorX,
                      mirrorY,
                      color_};
}

void SpriteRenderer::draw(Renderer& renderer, const Camera& camera, Vec2 screen) const {
    if (const std::optional<SpriteDraw> d = placement(camera, screen))
        renderer.drawTexture(*d->texture, d->source, d->target, d->clockwiseDegrees, d->centre, d->flipX, d->flipY,
                             d->tint);
}

}  // namespace engine
