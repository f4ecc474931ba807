/*
 * Draws the worn hat from the hat catalogue on enabling, then again at each ShopEquipUsingEvent
 * until disabled.
 */
#include "meta/PlayerUI.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"

namespace {
using Using = Eventon<ShopEquipUsingEvent>;
}

void PlayerUI::OnEnable() {
    // Drawn at once because changes made while disabled were not received.
    display();
    Using::subscribe(Using::Delegate::of<&PlayerUI::onEquipItemUsing>(this));
}

void PlayerUI::OnDisable() { Using::unsubscribe(Using::Delegate::of<&PlayerUI::onEquipItemUsing>(this)); }

void PlayerUI::display() {
    engine::ui::Image* const image = hat.get();
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!image || !manager || !manager->cfg.hatCfg) return;
    std::shared_ptr<const engine::Sprite> sprite = manager->cfg.hatCfg->getEquip(manager->getUsingHat()).spr;
    // Tested before the move below, which leaves the pointer null.
    const bool shown = sprite != nullptr;
    image->setSprite(std::move(sprite));
    image->setNativeSize();
    // With no sprite, alpha 0 makes the image invisible while its object stays active.
    image->setColor(shown ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
}
