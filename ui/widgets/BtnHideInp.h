#pragma once

#include <memory>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/widgets/ClickBinding.h"

namespace engine {
class Sprite;
}

/// Toggles whether a text field hides the input box of the on-screen keyboard, and shows
/// which way it is set on its button.
class BtnHideInp : public engine::Behaviour {
public:
    engine::Ref<engine::ui::InputField> inp;
    engine::Ref<engine::ui::Button> btn;
    std::shared_ptr<const engine::Sprite> sprHide;
    std::shared_ptr<const engine::Sprite> sprNotHide;

    /// Inverts the field's setting and shows it.
    void toggle();
    /// Gives the button's image the picture of the field's current setting.
    void display();

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("inp", &BtnHideInp::inp), field("btn", &BtnHideInp::btn),
                          field("sprHide", &BtnHideInp::sprHide), field("sprNotHide", &BtnHideInp::sprNotHide)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ClickBinding clickBinding;
};
