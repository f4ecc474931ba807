/*
 * Flips an input field's hide-mobile-input setting on each click and matches the button's sprite
 * to it. The field itself holds the state, which display reads on enabling and after each toggle.
 */
#include "ui/widgets/BtnHideInp.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void BtnHideInp::OnEnable() {
    clickBinding.bind(btn.get(), [this] { toggle(); });
    display();
}

void BtnHideInp::OnDisable() { clickBinding.unbind(); }

void BtnHideInp::toggle() {
    engine::ui::InputField* const field = inp.get();
    if (!field) return;
    field->setHideMobileInput(!field->hideMobileInput());
    display();
}

void BtnHideInp::display() {
    const engine::ui::InputField* const field = inp.get();
    const engine::ui::Button* const button = btn.get();
    if (!field || !button) return;
    // A button without an Image still toggles the field; only the sprite change is skipped.
    if (engine::ui::Image* const image = button->gameObject().getComponent<engine::ui::Image>())
        image->setSprite(field->hideMobileInput() ? sprHide : sprNotHide);
}
