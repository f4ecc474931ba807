#pragma once

#include <string>
#include <tuple>

#include "core/Events.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "meta/EquipUI.h"
#include "ui/widgets/ClickBinding.h"

/// A hat row of the hat dialog's list. Row i shows hat i + 1: the no-hat entry 0 is never
/// listed. Every visible row redraws on every change of rows, owned or worn hats.
class ShopEquip : public engine::Behaviour {
public:
    static constexpr const char* kBuy = "Mua";
    static constexpr const char* kOwned = "Đã Có";
    static constexpr const char* kTakeOff = "Gỡ Xuống";

    std::string unlock;  ///< the currency of the entry last displayed
    EquipUI ui;
    engine::Ref<engine::ui::Image> imgUsing;  ///< shown on the worn hat's row

    void display();
    bool isSameIndex(int index) const;
    void enableContainer(bool isEnable) const { ui.enableContainer(isEnable); }
    void enableImgUsing(bool isEnable) const;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("unlock", &ShopEquip::unlock), field("ui", &ShopEquip::ui),
                          field("imgUsing", &ShopEquip::imgUsing)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onAction();
    void onInfinityItem(InfinityItemEvent) { display(); }
    void onEquipItemUsing(ShopEquipUsingEvent) { display(); }
    void onShopPanelAccept(ShopPanelAcceptEvent) { display(); }
    void listen(bool on);

    ClickBinding action;
    bool listening = false;
};
