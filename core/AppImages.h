#pragma once

// Image conversions behind the App utility's BytesToTexture2D and BytesToSprite.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace AppImages {

/// A new texture decoded from an encoded PNG or JPEG image, at the image's size; nullptr
/// (logged) for bytes that are not such an image. Uploaded on first draw.
std::shared_ptr<engine::Texture2D> BytesToTexture2D(std::span<const std::uint8_t> bytes);

/// BytesToTexture2D, then a sprite over the whole texture: pivot at the centre, 100 pixels
/// per world unit; nullptr when the bytes are not an image.
std::shared_ptr<engine::Sprite> BytesToSprite(std::span<const std::uint8_t> bytes);

}  // namespace AppImages
