/*
 * Loads SVGs as 8-bit RGBA pictures and composes them in memory. loadSvg copies the engine's
 * texture pixel by pixel, turning float channels into bytes; fill lays an opaque ground and blit
 * blends sprites onto it. blit ignores the target's own alpha, so the target should be opaque
 * first.
 */
#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/SvgRaster.h"
#include "engine/render/Texture2D.h"

namespace splashvideo {

namespace {
std::uint8_t toByte(float channel) { return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Picture loadSvg(const std::filesystem::path& file, float scale) {
    std::string error;
    const std::shared_ptr<engine::Texture2D> texture = engine::rasteriseSvg(file, scale, error);
    if (!texture) throw std::runtime_error(file.string() + ": " + error);
    Picture picture(texture->width(), texture->height());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const engine::Color c = texture->pixel(x, y);
            std::uint8_t* const p = picture.at(x, y);
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = toByte(c.a);
        }
    return picture;
}

void blit(Picture& target, const Picture& sprite, int x, int y, float opacity) {
    // Opacity becomes an integer from 0 to 255 once, so the pixel loop needs no floats.
    const int weight = static_cast<int>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    // Clips to the overlap: a 100-wide sprite at x = -30 covers target columns 0 to 69, read from
    // its column 30 on. Without an overlap the loops do not run.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(target.width, x + sprite.width), y1 = std::min(target.height, y + sprite.height);
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx) {
            const std::uint8_t* const s = sprite.at(tx - x, ty - y);
            const int a = s[3] * weight / 255;
            if (a == 0) continue;
            std::uint8_t* const d = target.at(tx, ty);
            // Adding 127 rounds to nearest: 200 over 100 with a = 128 gives 38427 / 255 = 150.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
            d[3] = 255;
        }
}

void fill(Picture& target, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (std::size_t i = 0; i < target.rgba.size(); i += 4) {
        target.rgba[i] = r;
        target.rgba[i + 1] = g;
        target.rgba[i + 2] = b;
        target.rgba[i + 3] = 255;
    }
}

}  // namespace splashvideo
