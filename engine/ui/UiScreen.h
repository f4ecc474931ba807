#pragma once

#include <optional>

#include "engine/math/Vec.h"
#include "engine/render/Rect.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

/// The UI's design space on the window. The design screen is 1920 x 1080, fitted by height
/// (the render service's pixel scale): a canvas is always 1080 design units tall and as wide as
/// the window's aspect makes it, so a 16:9 window shows exactly 1920 x 1080; a wider one (a
/// 20:9 phone) shows more on both sides and a narrower one (4:3) less, with the 1920-wide
/// design frame centred. Elements anchored to an edge follow that edge; centred ones stay centred.
///
/// Canvas units have their origin at the window's bottom-left corner, y up; window pixels have
/// theirs at the top-left corner, y down, like the renderer and the touches.
class UiScreen {
public:
    static constexpr Vec2 kDesignSize{1920.0f, 1080.0f};

    explicit UiScreen(Vec2 windowPixels = {960.0f, 540.0f}) { setWindowSize(windowPixels); }

    void setWindowSize(Vec2 windowPixels);
    Vec2 windowSize() const { return window_; }
    /// Window pixels per design unit.
    float pixelScale() const { return scale_; }
    /// The whole window in canvas units: every canvas's own rectangle.
    UiRect canvasRect() const { return {0.0f, 0.0f, window_.x / scale_, window_.y / scale_}; }
    /// Where the 1920 x 1080 design frame sits on the canvas (centred).
    UiRect designFrame() const;

    /// The safe area in window pixels (top-left origin); the whole window unless one was set.
    RectF safeArea() const;
    /// Simulates a notch or rounded corners (tests, --safe-area); nullopt: the whole window.
    /// It is clipped to the window.
    void setSafeArea(std::optional<RectF> windowPixels) { safeArea_ = windowPixels; }
    /// The safe area in canvas units.
    UiRect safeCanvasRect() const { return fromWindow(safeArea()); }
    /// The safe area measured from the window's bottom-left corner, in pixels: divided by the
    /// window's size it gives the anchors that fit a panel into it.
    RectF safeAreaFromBottomLeft() const;

    Vec2 toWindow(Vec2 canvas) const { return {canvas.x * scale_, window_.y - canvas.y * scale_}; }
    RectF toWindow(const UiRect& canvas) const;
    Vec2 fromWindow(Vec2 pixels) const { return {pixels.x / scale_, (window_.y - pixels.y) / scale_}; }
    UiRect fromWindow(const RectF& pixels) const;

private:
    Vec2 window_;
    float scale_ = 1.0f;
    std::optional<RectF> safeArea_;
};

}  // namespace engine::ui
