/*
 * Derives one scale from the window's height and converts rectangles with it between window pixels
 * and canvas units, flipping y. The safe area is clipped on each read, so it follows a later
 * resize.
 */
#include "engine/ui/UiScreen.h"

#include <algorithm>

namespace engine::ui {

void UiScreen::setWindowSize(Vec2 windowPixels) {
    // At least one pixel each way keeps scale_, a divisor in the conversions, above zero for an
    // empty window.
    window_ = {std::max(windowPixels.x, 1.0f), std::max(windowPixels.y, 1.0f)};
    scale_ = window_.y / kDesignSize.y;
}

// On a 4:3 window the canvas is 1440 wide, so x is -240.
UiRect UiScreen::designFrame() const {
    const UiRect canvas = canvasRect();
    return {(canvas.w - kDesignSize.x) * 0.5f, 0.0f, kDesignSize.x, kDesignSize.y};
}

RectF UiScreen::safeArea() const {
    const RectF whole{0.0f, 0.0f, window_.x, window_.y};
    if (!safeArea_) return whole;
    const float x0 = std::clamp(safeArea_->x, 0.0f, window_.x);
    const float y0 = std::clamp(safeArea_->y, 0.0f, window_.y);
    // The lower bound x0 keeps the width from going negative when the area lies outside the
    // window.
    const float x1 = std::clamp(safeArea_->x + safeArea_->w, x0, window_.x);
    const float y1 = std::clamp(safeArea_->y + safeArea_->h, y0, window_.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

RectF UiScreen::safeAreaFromBottomLeft() const {
    const RectF area = safeArea();
    return {area.x, window_.y - (area.y + area.h), area.w, area.h};
}

RectF UiScreen::toWindow(const UiRect& canvas) const {
    return {canvas.x * scale_, window_.y - (canvas.y + canvas.h) * scale_, canvas.w * scale_, canvas.h * scale_};
}

UiRect UiScreen::fromWindow(const RectF& pixels) const {
    return {pixels.x / scale_, (window_.y - (pixels.y + pixels.h)) / scale_, pixels.w / scale_, pixels.h / scale_};
}

}  // namespace engine::ui
