/*
 * Draws a sprite or a plain colour into its element's rectangle, cut by a fill method. drawUi
 * keeps two rectangles in step, the source in the texture and the target on screen: aspect fitting
 * shrinks the target first, then a partial fill trims both by the same share, so the picture is
 * cut and not squeezed. Radial fills leave early for the cached pictures. An upright, uncut sprite
 * tries a copy made at its shown size before the original texture is used.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ImageDrawing.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::setNativeSize() {
    RectTransform* const rect = gameObject().getComponent<RectTransform>();
    if (!sprite_ || !rect) return;
    // A sprite's world unit is 100 design units.
    const Vec2 size = sprite_->worldSize() * 100.0f;
    rect->setAnchorMax(rect->anchorMin());  // a fixed size: the anchors meet at one point
    rect->setSizeDelta(size);
}

void Image::drawUi(const UiDrawContext& context) {
    // Clamped again because fields() exposes the member itself, past setFillAmount.
    const float amount = fillMethod_ == FillMethod::none ? 1.0f : std::clamp(fillAmount_, 0.0f, 1.0f);
    if (color_.a <= 0.0f || amount <= 0.0f) return;
    const Texture2D* const texture = sprite_ ? sprite_->texture().get() : nullptr;
    RectI source = sprite_ ? sprite_->rect() : RectI{};
    RectF target = context.pixels;
    if (sprite_ && preserveAspect_)
        target = fitAspect(target, static_cast<float>(source.w), static_cast<float>(source.h));

    if (fillMethod_ == FillMethod::radial360) {
        radialPictures_.draw(context.renderer, texture, source, target, amount, fillFromEnd_, color_);
        return;
    }
    // At 0.25, a target 200 wide and a source 64 wide become 50 and 16; from the end, their left
    // edges also move by 150 and 48.
    if (fillMethod_ == FillMethod::horizontal && amount < 1.0f) {
        const float shownW = target.w * amount;
        const int srcW = static_cast<int>(std::lround(source.w * amount));
        if (fillFromEnd_) {
            target.x += target.w - shownW;
            source.x += source.w - srcW;
        }
        target.w = shownW;
        source.w = srcW;
    } else if (fillMethod_ == FillMethod::vertical && amount < 1.0f) {
        const float shownH = target.h * amount;
        const int srcH = static_cast<int>(std::lround(source.h * amount));
        if (!fillFromEnd_) {  // from the bottom: the lower rows of both
            target.y += target.h - shownH;
            source.y += source.h - srcH;
        }
        target.h = shownH;
        source.h = srcH;
    }
    if (!texture) {
        context.renderer.fillRect(target, color_);
        return;
    }
    // A thin fill can round to no source pixels: 10 pixels at 0.04 give 0.
    if (source.w <= 0 || source.h <= 0) return;
    // A turned element (a wheel) turns its picture about its centre; y goes down on screen.
    const double clockwise = -static_cast<double>(transform().rotation());
    if (source == sprite_->rect() && std::fmod(clockwise, 360.0) == 0.0) {
        // Whole pictures are drawn from a copy rasterised at the size they are shown.
        const RectF shown = onWholePixels(target);
        const Sprite& drawn = *atSize_.pick(sprite_, static_cast<int>(shown.w), static_cast<int>(shown.h));
        // Getting the same sprite back means there is no separate copy, so the ordinary draw below
        // takes over.
        if (&drawn != sprite_.get()) {
            context.renderer.drawTexture(*drawn.texture(), drawn.rect(), shown, 0.0, {}, false, false, color_);
            return;
        }
    }
    context.renderer.drawTexture(*texture, source, target, clockwise, {target.w * 0.5f, target.h * 0.5f}, false, false,
                                 color_);
}

}  // namespace engine::ui
