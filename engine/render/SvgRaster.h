#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/math/Vec.h"

struct SDL_Surface;

namespace engine {

class Texture2D;

/// Rasterises an SVG file at `scale` output pixels per SVG user unit.
/// nullptr on failure, with the reason in `error`.
std::shared_ptr<Texture2D> rasteriseSvg(const std::filesystem::path& file, float scale, std::string& error);

/// The same pixels as a 32-bit ARGB surface (straight alpha) the caller owns, each side the
/// nearest whole number of pixels with the document stretched over all of them. Fills
/// `documentSize` (user units) when given.
SDL_Surface* rasteriseSvgPixels(const std::filesystem::path& file, float scale, std::string& error,
                                Vec2* documentSize = nullptr);
/// The document stretched over exactly `pixelsWide` x `pixelsHigh` pixels.
SDL_Surface* rasteriseSvgPixelsAt(const std::filesystem::path& file, int pixelsWide, int pixelsHigh, std::string& error);

}  // namespace engine
