#pragma once

#include <memory>
#include <tuple>
#include <utility>

#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class Renderer;
class Sprite;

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
};

}  // namespace engine
