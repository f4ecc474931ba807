#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Picture.h"

namespace engine {

enum class ImageType { exr, jpg, png, tga };

/// The bytes of an image file of `type` holding `picture`: PNG and JPEG through SDL_image,
/// TGA and OpenEXR (half floats) through FreeImage. Nothing (logged) when encoding fails.
std::optional<std::vector<std::uint8_t>> encodeImage(const Picture& picture, ImageType type);

}  // namespace engine
