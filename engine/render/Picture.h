#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// How many channels a picture keeps: red, green, blue and alpha, or the first three.
enum class PixelFormat { rgba32, rgb24 };

/// Pixels read back from a rendering: rows from the top, 8 bits a channel, straight alpha.
struct Picture {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::rgba32;
    std::vector<std::uint8_t> pixels;

    int channels() const { return format == PixelFormat::rgba32 ? 4 : 3; }
};

}  // namespace engine
