#pragma once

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

}  // namespace engine
