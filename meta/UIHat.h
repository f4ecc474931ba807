#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "core/Events.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "meta/ShopPanel.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The hat dialog: the hats (but the no-hat entry) in a recycling list of ShopEquip rows, and
/// the purchase panel. It is destroyed when it closes; closing leads back to the character
/// dialog.
class UIHat : public Dialog<UIHat> {
public:
    static constexpr const char* kChoose = "Chọn";
    static constexpr const char* kBuy = "Mua";

    std::string unlock;     ///< currency of the entry chosen last
    std::int32_t index = 0;  ///< hat index chosen last
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::ui::ScrollList> scroll;
    engine::Ref<ShopPanel> shopPanel;

    static void show() { Open(); }
    static void hide() { Close(); }

    /// Fills and shows the purchase panel for hat `hatIndex`, priced in `currency`.
    void selectIndex(int hatIndex, const std::string& currency);
    /// The panel's accept: wears an owned hat, or buys the hat when the wallet holds its price.
    void onAction();
    void enableShopDialog(bool isEnable);
    void onClose();
    void OnBackPressed() override { onClose(); }

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isCancel", &UIHat::isCancel), field("btnBack", &UIHat::btnBack),
                          field("scroll", &UIHat::scroll), field("shopPanel", &UIHat::shopPanel)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onShopPanelAccept(ShopPanelAcceptEvent) { onAction(); }

    ClickBinding back;
    bool listening = false;
};
