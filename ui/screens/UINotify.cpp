/*
 * Shows different notices through one dialog: the static calls choose a text, and showNotice opens
 * the dialog and then writes that text into the live instance.
 */
#include "ui/screens/UINotify.h"

void UINotify::showNotice(const std::string& noti) {
    show();
    // Instance is asked for only after show has had its chance to open the dialog; if it is still
    // null, the notice is dropped and the caller is not told.
    if (UINotify* const live = Instance()) live->display(noti);
}

void UINotify::onDevFeature() { showNotice(kDevFeature); }

void UINotify::onSaveFailed() { showNotice(kSaveFailed); }

void UINotify::onShortOfCoins() { showNotice(kShortOfCoins); }

std::string UINotify::storeRestoredText(std::size_t fromCopy, std::size_t newer) {
    // Two short lines, as the notice's box holds.
    return "Đã khôi phục " + std::to_string(fromCopy) + " mục từ bản sao,\ntệp lưu hỏng giữ " +
           std::to_string(newer) + " mục mới hơn.";
}

void UINotify::onStoreRestored(std::size_t fromCopy, std::size_t newer) {
    showNotice(storeRestoredText(fromCopy, newer));
}

void UINotify::display(const std::string& noti) {
    if (engine::ui::Text* const text = txt.get()) text->setText(noti);
}

void UINotify::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
}

void UINotify::OnDisable() { closeBinding.unbind(); }
