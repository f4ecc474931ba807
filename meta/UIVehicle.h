#pragma once

#include <cstdint>
#include <tuple>

#include "core/Events.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "game/records/LimitData.h"
#include "meta/ShopPanel.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The vehicle dialog: the vehicles in LimitEquip rows, sold one unit per accept of the
/// purchase panel, up to each vehicle's limit, for coins the wallet holds.
class UIVehicle : public Dialog<UIVehicle> {
public:
    static constexpr const char* kBuy = "Mua";

    LimitData data;  ///< held units per vehicle, as long as the catalogue
    std::int32_t index = 0;
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::ui::ScrollList> scroll;
    engine::Ref<ShopPanel> shopPanel;

    static void show() { Open(); }
    static void hide() { Close(); }

    /// Fills and shows the purchase panel for vehicle `vehicleIndex`; the next accept buys one
    /// unit of it (an earlier choice's accept is withdrawn).
    void selectIndex(int vehicleIndex);
    /// Buys one unit of the chosen vehicle, unless at its limit or the coins fall short.
    void addVehicle();
    void enableShopDialog(bool isEnable);
    /// Held units of `vehicleIndex`; 0 outside the record.
    int getHolded(int vehicleIndex) const;
    void onClose() { hide(); }
    void OnBackPressed() override { onClose(); }

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isCancel", &UIVehicle::isCancel), field("btnBack", &UIVehicle::btnBack),
                          field("scroll", &UIVehicle::scroll), field("shopPanel", &UIVehicle::shopPanel)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onAccept(ShopPanelAcceptEvent) {
        choicePending = false;
        addVehicle();
    }
    /// Takes back the accept handler of a choice not yet accepted.
    void withdrawChoice();

    ClickBinding back;
    ClickBinding panelClose;
    bool choicePending = false;
};
