#pragma once

#include <tuple>
#include <vector>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

/// One background layer and its scroll speed (local units per frame).
struct ThemeLayer {
    engine::Ref<engine::Transform> layer;
    float speed = 0.0f;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("layer", &ThemeLayer::layer), field("speed", &ThemeLayer::speed)};
    }
};

/// Scrolls the theme background's layers, each at its own speed, wrapping them around.
class ThemeParallax : public Bhv {
public:
    std::vector<ThemeLayer> layers;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("layers", &ThemeParallax::layers)};
    }

protected:
    void Enable() override {}
    void OnStart() override {}
    void OnUpdate() override { scroll(); }
    void Disable() override {}

private:
    void scroll();
};
