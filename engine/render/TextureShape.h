#pragma once

struct SDL_Surface;

namespace engine {

/// What the renderer needs to know of a picture's pixels to draw it without holding them:
/// its size, its longest run of fully opaque rows, and the rows that show anything.
struct TextureShape {
    int width = 0;
    int height = 0;
    int opaqueFrom = 0;   ///< first row of the longest run of fully opaque rows
    int opaqueCount = 0;  ///< rows in that run (0 for none)
    int shownFrom = 0;    ///< first row with a pixel not fully transparent
    int shownTo = 0;      ///< one past the last such row (shownFrom for a wholly transparent picture)

    bool operator==(const TextureShape&) const = default;
    bool opaque() const { return opaqueCount == height; }
    /// Sizes positive and rows inside the picture, in order.
    bool valid() const;
    /// Bytes of 32-bit pixels the picture takes, row after row without padding.
    long long pixelBytes() const { return static_cast<long long>(width) * height * 4; }

    /// The shape of 32-bit ARGB pixels.
    static TextureShape of(const SDL_Surface& argb);
};

}  // namespace engine
