#include "ui/screens/UINotify.h"

void UINotify::onDevFeature() {
    show();
    if (UINotify* const live = Instance()) live->display(kDevFeature);
}

void UINotify::onSaveFailed() {
    show();
    if (UINotify* const live = Instance()) live->display(kSaveFailed);
}

std::string UINotify::storeRestoredText(std::size_t fromCopy, std::size_t newer) {
    return "Tệp lưu bị hỏng!\nĐã khôi phục " + std::to_string(fromCopy) + " mục từ bản sao gần nhất\nvà giữ lại " +
           std::to_string(newer) + " mục mới hơn còn đọc được.";
}

void UINotify::onStoreRestored(std::size_t fromCopy, std::size_t newer) {
    show();
    if (UINotify* const live = Instance()) live->display(storeRestoredText(fromCopy, newer));
}

void UINotify::display(const std::string& noti) {
    if (engine::ui::Text* const text = txt.get()) text->setText(noti);
}

void UINotify::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
}

void UINotify::OnDisable() { closeBinding.unbind(); }
