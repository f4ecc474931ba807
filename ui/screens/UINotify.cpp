#include "ui/screens/UINotify.h"

void UINotify::onDevFeature() {
    show();
    if (UINotify* const live = Instance()) live->display(kDevFeature);
}

void UINotify::onSaveFailed() {
    show();
    if (UINotify* const live = Instance()) live->display(kSaveFailed);
}

void UINotify::display(const std::string& noti) {
    if (engine::ui::Text* const text = txt.get()) text->setText(noti);
}

void UINotify::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
}

void UINotify::OnDisable() { closeBinding.unbind(); }
