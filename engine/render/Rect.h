#pragma once

#include <cmath>

namespace engine {

/// A rectangle of whole pixels: top-left corner, width and height (image rows go down).
struct RectI {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    constexpr bool operator==(const RectI&) const = default;
};

/// A rectangle in screen pixels: top-left corner, width and height (y goes down).
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    constexpr bool operator==(const RectF&) const = default;
};

/// The pixel edge nearest to `v`, halves upwards everywhere (so that two edges a whole number
/// of pixels apart stay that far apart whatever their sign).
inline float pixelEdge(float v) { return std::floor(v + 0.5f); }

/// The rectangle with each edge on the nearest pixel edge; never thinner than a pixel. Two
/// rectangles that touch still touch.
inline RectF onWholePixels(const RectF& r) {
    const float left = pixelEdge(r.x), top = pixelEdge(r.y);
    float right = pixelEdge(r.x + r.w), bottom = pixelEdge(r.y + r.h);
    if (right <= left) right = left + 1.0f;
    if (bottom <= top) bottom = top + 1.0f;
    return {left, top, right - left, bottom - top};
}

}  // namespace engine
