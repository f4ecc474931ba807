/*
 * Shows an item with its price and announces an accept as an event, without knowing what is sold.
 * The price label doubles as storage: display writes the number as text and getPrice reads it
 * back, so the label must hold nothing but the number.
 */
#include "meta/ShopPanel.h"

#include <charconv>

#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/scene/GameObject.h"

void ShopPanel::OnEnable() {
    accept.bind(btnAccept.get(), [this] { onAccept(); });
    close.bind(btnClose.get(), [this] { show(false); });
}

void ShopPanel::OnDisable() {
    accept.unbind();
    close.unbind();
}

void ShopPanel::show(bool isShown) { gameObject().setActive(isShown); }

void ShopPanel::onAccept() {
    // Hidden before the event goes out, so a handler that shows the panel again is not undone by
    // this call.
    show(false);
    Eventon<ShopPanelAcceptEvent>::Trigger(ShopPanelAcceptEvent{});
}

void ShopPanel::display(std::shared_ptr<const engine::Sprite> spr, const std::string& equip,
                        const std::string& action, std::int32_t price, const std::string& unlock) {
    if (engine::ui::Image* const picture = img.get()) {
        picture->setSprite(std::move(spr));
        picture->setNativeSize();
    }
    if (engine::ui::Text* const name = txtName.get()) name->setText(equip);
    if (engine::ui::Text* const label = txtPrice.get()) {
        // Cleared first, so an item without a price leaves no earlier number for getPrice to read.
        label->setText("");
        engine::ui::Image* const icon = icoPrice.get();
        if (price > 0) {
            label->setText(std::to_string(price));
            if (icon) {
                icon->gameObject().setActive(true);
                if (unlock == "coin") icon->setSprite(sprCoin);
                if (unlock == "gem") icon->setSprite(sprGem);
            }
        } else if (icon) {
            icon->gameObject().setActive(false);
        }
    }
    if (engine::ui::Text* const label = txtAction.get()) label->setText(action);
}

std::int32_t ShopPanel::getPrice() const {
    const engine::ui::Text* const label = txtPrice.get();
    if (!label) return 0;
    const std::string& text = label->text();
    std::int32_t price = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
    // The whole text must be one number that fits: "250" gives 250, while "250 g", an empty label
    // or an overflowing number gives 0.
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return price;
}
