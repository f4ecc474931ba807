/*
 * Flips the input field's setting on a click and redraws the button's picture from the field
 * itself, so no copy of the setting is kept here.
 */
#include "ui/widgets/BtnHideInp.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void BtnHideInp::OnEnable() {
    if (engine::ui::Button* const button = btn.get()) {
        // Kept with clickId so that OnDisable detaches from this same button, even if btn is
        // reassigned meanwhile.
        listenedTo = button;
        clickId = button->onClick().add([this] { toggle(); });
    }
    // Runs even without a click, so the picture matches the field's setting from the start.
    display();
}

void BtnHideInp::OnDisable() {
    if (engine::ui::Button* const button = listenedTo.get()) button->onClick().remove(clickId);
    listenedTo.reset();
}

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
    if (engine::ui::Image* const image = button->gameObject().getComponent<engine::ui::Image>())
        image->setSprite(field->hideMobileInput() ? sprHide : sprNotHide);
}
