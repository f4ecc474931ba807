/*
 * Builds sprites whose world size is their pixels divided by their density, or the exact size
 * passed in for vector ones.
 */
#include "engine/render/Sprite.h"

#include <utility>

#include "engine/render/Texture2D.h"

namespace engine {

// Members are initialised in declaration order, so worldSize_ sees the corrected density: 200 x
// 100 pixels at density 0 fall back to 100 and give 2 x 1 units.
Sprite::Sprite(std::shared_ptr<const Texture2D> texture, RectI rect, Vec2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit),
      worldSize_{rect_.w / pixelsPerUnit_, rect_.h / pixelsPerUnit_} {}

std::shared_ptr<Sprite> Sprite::wholeTexture(std::shared_ptr<const Texture2D> texture) {
    if (!texture) return nullptr;
    const RectI whole{0, 0, texture->width(), texture->height()};
    return std::make_shared<Sprite>(std::move(texture), whole);
}

std::shared_ptr<Sprite> Sprite::vector(std::shared_ptr<const Texture2D> texture, Vec2 worldSize, float pixelsPerUnit,
                                       std::filesystem::path file) {
    auto sprite = wholeTexture(std::move(texture));
    if (!sprite) return nullptr;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit;
    // Unless both sides are positive, the size wholeTexture worked out at 100 pixels per unit
    // stays, whatever density was just set.
    if (worldSize.x > 0.0f && worldSize.y > 0.0f) sprite->worldSize_ = worldSize;
    sprite->vectorFile_ = std::move(file);
    return sprite;
}

}  // namespace engine
