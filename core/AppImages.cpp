/*
 * Turns encoded image bytes into engine textures or sprites; the sprite path decodes first and
 * passes a null result on.
 */
#include "core/AppImages.h"

namespace AppImages {

std::shared_ptr<engine::Texture2D> BytesToTexture2D(std::span<const std::uint8_t> bytes) {
    return engine::Texture2D::decode(bytes);
}

std::shared_ptr<engine::Sprite> BytesToSprite(std::span<const std::uint8_t> bytes) {
    return engine::Sprite::wholeTexture(BytesToTexture2D(bytes));
}

}  // namespace AppImages
