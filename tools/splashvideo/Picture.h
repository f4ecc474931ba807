#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace splashvideo {

/// An RGBA picture, 8 bits a channel, straight alpha, top-left origin.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

/// Rasterises an SVG at `scale` pixels per SVG unit through the engine; throws
/// std::runtime_error naming the file when it cannot be read.
Picture loadSvg(const std::filesystem::path& file, float scale);

/// Draws `sprite` over `target` with its top-left corner at (x, y), `opacity` 0..1; the
/// parts outside the target are cut. Integer arithmetic only, so the result is exact.
void blit(Picture& target, const Picture& sprite, int x, int y, float opacity = 1.0f);

/// Fills the target with one opaque colour.
void fill(Picture& target, std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace splashvideo
