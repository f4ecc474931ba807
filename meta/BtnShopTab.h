#pragma once

#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "ui/widgets/ClickBinding.h"

/// A tab of the shop: "player" (characters), "clothes" (hats) or "pet" (still to come).
class BtnShopTab : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> btn;
    std::string tab;

    void onClick() const;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("btn", &BtnShopTab::btn), field("tab", &BtnShopTab::tab)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override { click.unbind(); }

private:
    ClickBinding click;
};
