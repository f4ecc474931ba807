#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Texture2D;

/// Rasterises an SVG file at `scale` output pixels per SVG user unit.
/// nullptr on failure, with the reason in `error`.
std::shared_ptr<Texture2D> rasteriseSvg(const std::filesystem::path& file, float scale, std::string& error);

}  // namespace engine
