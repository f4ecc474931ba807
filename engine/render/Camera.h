#pragma once

#include <tuple>

#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace engine {

/// An orthographic 2D camera looking down -z from its object's position. It shows
/// 2 x orthographicSize world units of height; the width follows the screen's aspect.
class Camera final : public Component {
public:
    static constexpr float kDefaultOrthographicSize = 5.4f;
    /// The screen the game is designed for: 100 screen pixels per world unit.
    static constexpr Vec2 kDesignScreen{1920.0f, 1080.0f};

    /// The active, enabled camera marked main; else the first active, enabled camera; else nullptr.
    static Camera* main();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isMain() const { return isMain_; }
    void setMain(bool isMain) { isMain_ = isMain; }
    /// Half the height of the view in world units.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight > 0.0f ? halfHeight : orthographicSize_; }
    Color background() const { return background_; }
    void setBackground(Color color) { background_ = color; }

    /// Screen pixels per world unit on a screen of `screen` pixels.
    float pixelsPerUnit(Vec2 screen) const { return screen.y / (2.0f * orthographicSize_); }
    /// Screen pixel (top-left origin, y down) of a world point.
    Vec2 worldToScreen(Vec3 world, Vec2 screen) const;
    /// World point (z = 0) under a screen pixel.
    Vec3 screenToWorld(Vec2 pixel, Vec2 screen) const;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("orthographicSize", &Camera::orthographicSize_),
                          field("background", &Camera::background_), field("isMain", &Camera::isMain_)};
    }

private:
    float orthographicSize_ = kDefaultOrthographicSize;
    Color background_{0.0f, 0.0f, 0.0f, 1.0f};
    bool isMain_ = true;
    bool enabled_ = true;
};

}  // namespace engine
