#pragma once

#include <tuple>

#include "core/Events.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "meta/EquipUI.h"
#include "ui/widgets/ClickBinding.h"

class LimitEquipCfg;

/// A counted-goods row (kind "vehicle" or "power-up"): row i shows entry i with the count held.
class LimitEquip : public engine::Behaviour {
public:
    EquipUI ui;
    engine::Ref<engine::ui::Text> txtNumber;  ///< "x" and the held count

    void display();
    void enableContainer(bool isEnable) const { ui.enableContainer(isEnable); }
    void enableBtnAction(bool isEnable) const;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("ui", &LimitEquip::ui), field("txtNumber", &LimitEquip::txtNumber)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onAction();
    void onInfinityItem(InfinityItemEvent) { display(); }
    void onLimitEquipDisplay(LimitEquipDisplayEvent) { display(); }
    void listen(bool on);

    ClickBinding action;
    bool listening = false;
};
