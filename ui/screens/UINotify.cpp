#include "ui/screens/UINotify.h"

void UINotify::showNotice(const std::string& noti) {
    show();
    if (UINotify* const live = Instance()) live->display(noti);
}

void UINotify::onDevFeature() { showNotice(kDevFeature); }

void UINotify::onSaveFailed() { showNotice(kSaveFailed); }

void UINotify::onShortOfCoins() { showNotice(kShortOfCoins); }

void UINotify::display(const std::string& noti) {
    if (engine::ui::Text* const text = txt.get()) text->setText(noti);
}

void UINotify::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
}

void UINotify::OnDisable() { closeBinding.unbind(); }
