/*
 * Does the rectangle arithmetic of the layout without keeping state. A placement keeps its
 * rectangle unscaled in the parent's units and puts all scaling into its space, which maps the
 * rectangle to the canvas.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// An axis without overlap gets size 0: spans 0..10 and 20..25 give 10 - 20, raised to 0.
UiRect intersect(const UiRect& a, const UiRect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A negative scale swaps the corners, hence min and abs: x 10..30 at scale -1 becomes x -30, width
// 20.
UiRect UiSpace::toCanvas(const UiRect& local) const {
    const Vec2 a = toCanvas(local.min());
    const Vec2 b = toCanvas(local.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 UiSpace::toLocal(Vec2 canvas) const {
    return {scale.x != 0.0f ? (canvas.x - origin.x) / scale.x : 0.0f,
            scale.y != 0.0f ? (canvas.y - origin.y) / scale.y : 0.0f};
}

UiRect UiSpace::toLocal(const UiRect& canvas) const {
    const Vec2 a = toLocal(canvas.min());
    const Vec2 b = toLocal(canvas.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Anchors 0..1 on a 1920-wide reference with sizeDelta -100 and pivot 0.5 give width 1820, pivot
// 960 and x 50.
UiPlacement placeRect(const RectLayout& layout, const UiRect& reference, const UiSpace& parentSpace) {
    const Vec2 lo = reference.at(layout.anchorMin);
    const Vec2 hi = reference.at(layout.anchorMax);
    const Vec2 size{hi.x - lo.x + layout.sizeDelta.x, hi.y - lo.y + layout.sizeDelta.y};
    const Vec2 anchorPoint{lerp(lo.x, hi.x, layout.pivot.x), lerp(lo.y, hi.y, layout.pivot.y)};
    const Vec2 pivotPoint = anchorPoint + layout.anchoredPosition;
    const UiRect local{pivotPoint.x - layout.pivot.x * size.x, pivotPoint.y - layout.pivot.y * size.y, size.x, size.y};
    // Scaling about the pivot: p -> pivot + (p - pivot) * s, then the parent's space.
    const Vec2 s = layout.scale;
    // With the pivot at 100 and scale 2 under an unscaled parent, the origin is -100, so the pivot
    // still lands on 100.
    const UiSpace space{
        {parentSpace.origin.x + parentSpace.scale.x * pivotPoint.x * (1.0f - s.x),
         parentSpace.origin.y + parentSpace.scale.y * pivotPoint.y * (1.0f - s.y)},
        {parentSpace.scale.x * s.x, parentSpace.scale.y * s.y}};
    return {local, space};
}

}  // namespace engine::ui
