/*
 * Draws a text as a cached picture. Each draw builds a key from the text, style, pixel scale and
 * wrap width, and rasteriseText runs only when that key differs from the last one. The picture is
 * then aligned in the element's pixel rectangle and passed to the renderer.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiScreen.h"

namespace engine::ui {

void Text::drawUi(const UiDrawContext& context) {
    const float scale = context.screen.pixelScale();
    Key key{text_, style_, scale, std::nullopt};
    if (style_.wrap) key.wrapWidth = static_cast<int>(std::lround(context.placement.local.w * scale));
    if (!cachedFor_ || *cachedFor_ != key) {
        picture_ = rasteriseText(context.fonts, text_, style_, scale, key.wrapWidth).texture;
        // Stored even when no picture came back, so an empty text or missing font is not tried
        // again every frame.
        cachedFor_ = std::move(key);
        ++rebuilds_;
    }
    drawn_ = {};
    if (!picture_) return;

    // The picture is at window resolution; only a scaled element (a pressed button) stretches it.
    const Vec2 k = context.placement.space.scale;
    const float w = static_cast<float>(picture_->width()) * std::fabs(k.x);
    const float h = static_cast<float>(picture_->height()) * std::fabs(k.y);
    const RectF& r = context.pixels;
    const float fx = style_.horizontal == HorizontalAlign::left ? 0.0f : style_.horizontal == HorizontalAlign::right ? 1.0f : 0.5f;
    const float fy = style_.vertical == VerticalAlign::top ? 0.0f : style_.vertical == VerticalAlign::bottom ? 1.0f : 0.5f;
    float x = r.x + (r.w - w) * fx;
    float y = r.y + (r.h - h) * fy;
    // Whole-pixel positions keep an unscaled picture from being blurred between pixels.
    if (k.x == 1.0f && k.y == 1.0f) {
        x = std::round(x);
        y = std::round(y);
    }
    drawn_ = {x, y, w, h};
    context.renderer.drawTexture(*picture_, {0, 0, picture_->width(), picture_->height()}, drawn_, 0.0, {}, false, false,
                                 Color{1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace engine::ui
