#pragma once

#include <tuple>

#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvent.h"

/// A button that swells while pressed and clicks when it does.
class JellyButton : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> btn;
    /// The resting local scale, taken at each activation.
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};
    /// Added to each axis while pressed.
    float scales = 0.25f;

    /// A press on the button: swells and clicks, unless the button is missing or not interactable.
    void onPointerDown();
    /// The press ended: back to the resting scale, also when the press was ignored.
    void onPointerUp();

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("btn", &JellyButton::btn), field("scales", &JellyButton::scales)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::ui::Button> listenedTo;
    engine::ui::UiEvent<>::Id pressedId = 0;
    engine::ui::UiEvent<>::Id releasedId = 0;
};
