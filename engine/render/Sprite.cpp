#include "engine/render/Sprite.h"

#include <utility>

#include "engine/render/Texture2D.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<const Texture2D> texture, RectI rect, Vec2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::wholeTexture(std::shared_ptr<const Texture2D> texture) {
    if (!texture) return nullptr;
    const RectI whole{0, 0, texture->width(), texture->height()};
    return std::make_shared<Sprite>(std::move(texture), whole);
}

}  // namespace engine
