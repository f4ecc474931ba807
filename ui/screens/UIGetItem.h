#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

namespace engine {
class Sprite;
}

/// Celebrates something the player received: its picture (or the coin or gem icon), "+" and
/// the amount, and a cheer.
class UIGetItem : public Dialog<UIGetItem> {
public:
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Text> txtNumber;
    engine::Ref<engine::ui::Image> imgItem;
    std::shared_ptr<const engine::Sprite> sprCoin;
    std::shared_ptr<const engine::Sprite> sprGem;

    static void show() { Open(); }
    static void hide() { Close(); }

    /// `sprItem` is shown unless `currency` is "coin" or "gem" (their icons), or it is absent
    /// with no currency (the coin icon).
    void display(std::shared_ptr<const engine::Sprite> sprItem, const std::string& currency, std::int32_t number);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("btnClose", &UIGetItem::btnClose), field("txtNumber", &UIGetItem::txtNumber),
                          field("imgItem", &UIGetItem::imgItem), field("sprCoin", &UIGetItem::sprCoin),
                          field("sprGem", &UIGetItem::sprGem)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ClickBinding closeBinding;
};
