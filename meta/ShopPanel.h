#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ClickBinding.h"

/// The purchase panel of the hat and vehicle dialogs, hidden until an item is chosen. Accept
/// hides it and publishes ShopPanelAcceptEvent; close only hides it.
class ShopPanel : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> btnAccept;
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Image> img;
    engine::Ref<engine::ui::Image> icoPrice;
    engine::Ref<engine::ui::Text> txtName;
    engine::Ref<engine::ui::Text> txtPrice;
    engine::Ref<engine::ui::Text> txtAction;
    std::shared_ptr<const engine::Sprite> sprCoin;
    std::shared_ptr<const engine::Sprite> sprGem;

    /// Fills the panel; a price of 0 or less shows no price and no currency icon.
    void display(std::shared_ptr<const engine::Sprite> spr, const std::string& equip, const std::string& action,
                 std::int32_t price, const std::string& unlock);
    /// The price the panel shows, which is the price charged; 0 when it shows none.
    std::int32_t getPrice() const;
    void show(bool isShown);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("btnAccept", &ShopPanel::btnAccept), field("btnClose", &ShopPanel::btnClose),
                          field("img", &ShopPanel::img),             field("icoPrice", &ShopPanel::icoPrice),
                          field("txtName", &ShopPanel::txtName),     field("txtPrice", &ShopPanel::txtPrice),
                          field("txtAction", &ShopPanel::txtAction), field("sprCoin", &ShopPanel::sprCoin),
                          field("sprGem", &ShopPanel::sprGem)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onAccept();

    ClickBinding accept;
    ClickBinding close;
};
