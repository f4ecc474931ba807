#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Canvas.h"

/// Sets its object's canvas to an authored render mode when it becomes active.
class CanvasMode : public engine::Behaviour {
public:
    engine::ui::CanvasRenderMode mode = engine::ui::CanvasRenderMode::overlay;

    static constexpr auto fields() { return std::tuple{engine::reflect::field("mode", &CanvasMode::mode)}; }

protected:
    void OnEnable() override;
};
