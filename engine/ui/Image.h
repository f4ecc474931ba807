#pragma once

#include <array>
#include <memory>
#include <tuple>

#include "engine/content/EnumNames.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteAtSize.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageDrawing.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

/// How much of an image is shown, by fillAmount (0..1):
/// horizontal: from the left edge (from the right with fillFromEnd);
/// vertical: from the bottom (from the top with fillFromEnd);
/// radial360: a sweep about the centre starting at twelve o'clock, clockwise
/// (anticlockwise with fillFromEnd), for gauges and timers.
enum class FillMethod { none, horizontal, vertical, radial360 };

constexpr std::array<content::EnumName<FillMethod>, 4> enumNames(FillMethod) {
    return {{{"none", FillMethod::none},
             {"horizontal", FillMethod::horizontal},
             {"vertical", FillMethod::vertical},
             {"radial360", FillMethod::radial360}}};
}

/// A sprite stretched over its element's rectangle, tinted by `color` (alpha: opacity).
/// Without a sprite it fills the rectangle with the colour (a plain panel or backdrop).
class Image final : public Graphic {
public:
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1.
    void setFillAmount(float amount);
    bool fillFromEnd() const { return fillFromEnd_; }
    void setFillFromEnd(bool fromEnd) { fillFromEnd_ = fromEnd; }
    /// Draws the sprite as large as fits in the rectangle with its own aspect, centred.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    /// Sizes the element's rectangle to the sprite's design size (its SVG size, or its PNG
    /// pixels at design scale). Nothing without a sprite or a RectTransform.
    void setNativeSize();

    void drawUi(const UiDrawContext& context) override;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("sprite", &Image::sprite_),           field("color", &Image::color_),
                          field("fillMethod", &Image::fillMethod_),   field("fillAmount", &Image::fillAmount_),
                          field("fillFromEnd", &Image::fillFromEnd_), field("preserveAspect", &Image::preserveAspect_)};
    }

private:
    std::shared_ptr<const Sprite> sprite_;
    Color color_{};
    FillMethod fillMethod_ = FillMethod::none;
    float fillAmount_ = 1.0f;
    bool fillFromEnd_ = false;
    bool preserveAspect_ = false;
    RadialFillPictures radialPictures_;
    SpriteAtSize atSize_;  // the sprite rasterised at the size the layout gives it
};

}  // namespace engine::ui
