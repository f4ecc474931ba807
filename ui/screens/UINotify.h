#pragma once

#include <cstddef>
#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// A one-line notice with a close button.
class UINotify : public Dialog<UINotify> {
public:
    /// The notice for a feature that is still to come.
    static constexpr const char* kDevFeature = "Tính Năng Sắp Ra Mắt !";
    /// The notice that progress cannot be saved at the moment, broken between its phrases.
    static constexpr const char* kSaveFailed =
        "Không thể lưu tiến trình!\nTiến trình vẫn được giữ lại\nvà sẽ được lưu khi có thể.";
    /// The notice that the coins fall short of a price.
    static constexpr const char* kShortOfCoins = "Không đủ xu!";

    /// The notice that a damaged save was restored from its last good copy.
    static std::string storeRestoredText(std::size_t fromCopy, std::size_t newer);

    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Text> txt;

    static void show() { Open(); }
    static void hide() { Close(); }
    /// Opens the notice of a feature still to come.
    static void onDevFeature();
    /// Opens the notice that progress cannot be saved.
    static void onSaveFailed();
    /// Opens the notice that a damaged save was restored: how many records came from the last
    /// good copy, and how many newer ones still read in the damaged file and were kept.
    static void onStoreRestored(std::size_t fromCopy, std::size_t newer);
    /// Opens the notice that the coins fall short.
    static void onShortOfCoins();
    /// Opens the notice dialog showing `noti`.
    static void showNotice(const std::string& noti);

    void display(const std::string& noti);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("btnClose", &UINotify::btnClose), field("txt", &UINotify::txt)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ClickBinding closeBinding;
};
