#pragma once

#include <memory>
#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Pickup.h"
#include "ui/widgets/InfinityItem.h"

/// The widgets of one shop row, all set in the row's layout.
struct EquipUI {
    engine::Ref<InfinityItem> infItem;  ///< its Index is the row's position in the list
    engine::Ref<engine::ui::Button> btnAction;
    engine::Ref<engine::ui::Image> imgEquip;
    engine::Ref<engine::ui::Image> icoPrice;
    engine::Ref<engine::ui::Text> txtEquip;
    engine::Ref<engine::ui::Text> txtPrice;
    engine::Ref<engine::ui::Text> txtAction;
    engine::Ref<engine::GameObject> container;  ///< hidden while the row has no entry
    std::shared_ptr<const engine::Sprite> sprCoin;
    std::shared_ptr<const engine::Sprite> sprGem;
    std::shared_ptr<const engine::Sprite> sprBuy;    ///< button of a hat that can be bought
    std::shared_ptr<const engine::Sprite> sprOwned;  ///< ... that is owned
    std::shared_ptr<const engine::Sprite> sprUsing;  ///< ... that is worn
    std::string equip;  ///< the row's kind: "hat", "vehicle" or "power-up"

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("infItem", &EquipUI::infItem),     field("btnAction", &EquipUI::btnAction),
                          field("imgEquip", &EquipUI::imgEquip),   field("icoPrice", &EquipUI::icoPrice),
                          field("txtEquip", &EquipUI::txtEquip),   field("txtPrice", &EquipUI::txtPrice),
                          field("txtAction", &EquipUI::txtAction), field("container", &EquipUI::container),
                          field("sprCoin", &EquipUI::sprCoin),     field("sprGem", &EquipUI::sprGem),
                          field("sprBuy", &EquipUI::sprBuy),       field("sprOwned", &EquipUI::sprOwned),
                          field("sprUsing", &EquipUI::sprUsing),   field("equip", &EquipUI::equip)};
    }

    void enableContainer(bool isEnable) const {
        if (engine::GameObject* const object = container.get()) object->setActive(isEnable);
    }
    /// The icon of a currency text: coin or gem; nullptr for any other text.
    std::shared_ptr<const engine::Sprite> currencyIcon(const std::string& unlock) const {
        if (unlock == "coin") return sprCoin;
        if (unlock == "gem") return sprGem;
        return nullptr;
    }
};

namespace shop {

/// The currency a hat's price is paid in, read from the catalogue's text: an empty or "coin"
/// text is coins, any other text gems.
inline Currency payCurrency(const std::string& unlock) {
    return unlock.empty() ? Currency::coin : currencyNamed(unlock).value_or(Currency::gem);
}

/// Sets the picture of the Image on `button`'s own object (its background).
inline void setButtonSprite(engine::ui::Button* button, std::shared_ptr<const engine::Sprite> sprite) {
    if (!button) return;
    if (auto* const image = button->gameObject().getComponent<engine::ui::Image>()) image->setSprite(std::move(sprite));
}

inline void setText(const engine::Ref<engine::ui::Text>& text, std::string value) {
    if (engine::ui::Text* const label = text.get()) label->setText(std::move(value));
}

inline void setShown(engine::Component* component, bool shown) {
    if (component) component->gameObject().setActive(shown);
}

}  // namespace shop
