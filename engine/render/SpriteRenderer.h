#pragma once

#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/math/Vec.h"
#include "engine/render/Rect.h"
#include "engine/render/SpriteAtSize.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class Renderer;
class Sprite;
class Texture2D;

/// One sprite as it lands on the screen this frame.
struct SpriteDraw {
    const Texture2D* texture = nullptr;
    RectI source;
    RectF target;  ///< screen pixels; sizes within a thousandth of a whole pixel are whole
    double clockwiseDegrees = 0.0;
    Vec2 centre;  ///< turning point, relative to the target's top-left corner
    bool flipX = false;
    bool flipY = false;
    Color tint;

    /// Fully covers the area of `size` with opaque pixels, unturned and unfaded.
    bool coversOpaque(Vec2 size) const;
    /// Some of it, turned as it is, may fall inside the area of `size` (else it is not drawn).
    bool mayShowOn(Vec2 size) const;
};

/// Draws a sprite at its object's world position, rotation and scale. Renderers are drawn in
/// ascending order, and in creation order among equal orders.
class SpriteRenderer final : public Component {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<const Sprite> sprite) : sprite_(std::move(sprite)) {}

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    /// Tint; its alpha is the opacity.
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    int order() const { return order_; }
    void setOrder(int order) { order_ = order; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    /// Enabled, with a sprite, on an object active in the hierarchy.
    bool isVisible() const;
    /// Where and how the sprite lands through `camera` on a screen of `screen` pixels, its
    /// pivot at `at` (its object's world position when absent); nothing when it is not
    /// visible or has no size.
    std::optional<SpriteDraw> placement(const Camera& camera, Vec2 screen, std::optional<Vec3> at = std::nullopt) const;
    /// Draws through `camera` on a screen of `screen` pixels; nothing when not visible.
    void draw(Renderer& renderer, const Camera& camera, Vec2 screen) const;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("sprite", &SpriteRenderer::sprite_), field("color", &SpriteRenderer::color_),
                          field("order", &SpriteRenderer::order_), field("flipX", &SpriteRenderer::flipX_),
                          field("flipY", &SpriteRenderer::flipY_)};
    }

private:
    std::shared_ptr<const Sprite> sprite_;
    Color color_{};
    int order_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
    bool enabled_ = true;
    mutable SpriteAtSize atSize_;  // a copy of a scaled vector sprite at its drawn size
};

}  // namespace engine
