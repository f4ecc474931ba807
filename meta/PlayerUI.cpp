/*
 * Copies the worn hat's sprite to an image when the component is enabled, so the picture reflects
 * the hat worn at that moment.
 */
#include "meta/PlayerUI.h"

#include "core/Singleton.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"

void PlayerUI::OnEnable() {
    engine::ui::Image* const image = hat.get();
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!image || !manager || !manager->cfg.hatCfg) return;
    std::shared_ptr<const engine::Sprite> sprite = manager->cfg.hatCfg->getEquip(manager->getUsingHat()).spr;
    const bool shown = sprite != nullptr;
    image->setSprite(std::move(sprite));
    image->setNativeSize();
    // Without a sprite the image is made fully transparent, so no empty rectangle is drawn.
    image->setColor(shown ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
}
