/*
 * Reduces a surface's alpha to a few row ranges by scanning whole rows, so drawing code can choose
 * between copying and blending after the pixels are gone. The scan reads four bytes per pixel with
 * alpha in the top one.
 */
#include "engine/render/TextureShape.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {

const Uint32* row(const SDL_Surface& surface, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
}

bool rowOpaque(const SDL_Surface& surface, int y) {
    const Uint32* const pixels = row(surface, y);
    for (int x = 0; x < surface.w; ++x)
        if ((pixels[x] >> 24) != 0xffu) return false;
    return true;
}

bool rowEmpty(const SDL_Surface& surface, int y) {
    const Uint32* const pixels = row(surface, y);
    for (int x = 0; x < surface.w; ++x)
        if ((pixels[x] >> 24) != 0u) return false;
    return true;
}

}  // namespace

bool TextureShape::valid() const {
    return width > 0 && height > 0 && opaqueFrom >= 0 && opaqueCount >= 0 && opaqueFrom + opaqueCount <= height &&
           shownFrom >= 0 && shownFrom <= shownTo && shownTo <= height;
}

TextureShape TextureShape::of(const SDL_Surface& argb) {
    TextureShape shape{argb.w, argb.h};
    int from = 0;
    // Runs one step past the last row to close a run that reaches the bottom. With rows 1 to 3 of
    // 5 opaque, y = 4 records from 1, count 3. Of equally long runs the first is kept.
    for (int y = 0; y <= argb.h; ++y) {
        if (y < argb.h && rowOpaque(argb, y)) continue;
        if (y - from > shape.opaqueCount) {
            shape.opaqueFrom = from;
            shape.opaqueCount = y - from;
        }
        from = y + 1;
    }
    while (shape.shownFrom < argb.h && rowEmpty(argb, shape.shownFrom)) ++shape.shownFrom;
    // The upward scan stops at shownFrom, so a wholly transparent picture of 8 rows ends as the
    // empty range 8 to 8.
    shape.shownTo = argb.h;
    while (shape.shownTo > shape.shownFrom && rowEmpty(argb, shape.shownTo - 1)) --shape.shownTo;
    return shape;
}

}  // namespace engine
