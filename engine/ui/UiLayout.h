#pragma once

#include "engine/math/Vec.h"

namespace engine::ui {

/// A rectangle in UI design units: x, y of its bottom-left corner, y up (the layout's space).
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + w, y + h}; }
    constexpr Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    /// The point at (u, v) of the rectangle: (0, 0) bottom-left, (1, 1) top-right.
    constexpr Vec2 at(Vec2 uv) const { return {x + w * uv.x, y + h * uv.y}; }
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr bool operator==(const UiRect&) const = default;
};

/// The overlap of two rectangles (empty, with zero size, when they do not meet).
UiRect intersect(const UiRect& a, const UiRect& b);

/// Where an element's local units land on its canvas: canvas = origin + local * scale.
/// Scales of the elements above it multiply into it; there is no rotation.
struct UiSpace {
    Vec2 origin{};
    Vec2 scale{1.0f, 1.0f};

    constexpr Vec2 toCanvas(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y + local.y * scale.y}; }
    UiRect toCanvas(const UiRect& local) const;
    /// Inverse of toCanvas; a zero scale maps everything to the origin.
    Vec2 toLocal(Vec2 canvas) const;
    UiRect toLocal(const UiRect& canvas) const;
    constexpr bool operator==(const UiSpace&) const = default;
};

/// How an element sits in its reference rectangle (its parent's, or the safe area's).
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};  ///< 0..1 of the reference rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};      ///< 0..1 of the element's own rectangle
    Vec2 sizeDelta{100.0f, 100.0f};  ///< size minus the anchors' span
    Vec2 anchoredPosition{};     ///< pivot's offset from the anchors' point at the pivot
    Vec2 scale{1.0f, 1.0f};      ///< about the pivot; reaches the children too
};

/// An element laid out: its rectangle in its parent's local units, and the space its own
/// rectangle (and its children) map to the canvas through.
struct UiPlacement {
    UiRect local;
    UiSpace space;
    UiRect canvasRect() const { return space.toCanvas(local); }
};

/// Lays out an element. `reference` is in the parent's local units; `parentSpace` maps them.
UiPlacement placeRect(const RectLayout& layout, const UiRect& reference, const UiSpace& parentSpace);

}  // namespace engine::ui
