#pragma once

#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "ui/widgets/FPS.h"

/// Shows a frame-rate meter's value as "59.8 FPS".
class UIFps : public Bhv {
public:
    engine::Ref<FPS> fps;
    engine::Ref<engine::ui::Text> txtFps;

    void display();

    /// The rate's shortest decimal text, cut to four characters when longer than three, and " FPS".
    static std::string label(float rate);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("fps", &UIFps::fps), field("txtFps", &UIFps::txtFps)};
    }

protected:
    void Enable() override {}
    void OnStart() override {}
    void OnUpdate() override { display(); }
    void Disable() override {}
};
