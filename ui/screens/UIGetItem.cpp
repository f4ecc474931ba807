/*
 * Fills the reward dialog with a picture and an amount and plays a cheer, with the close button
 * bound from OnEnable to OnDisable.
 */
#include "ui/screens/UIGetItem.h"

#include "core/Singleton.h"
#include "services/AudioMng.h"

void UIGetItem::display(std::shared_ptr<const engine::Sprite> sprItem, const std::string& currency,
                        std::int32_t number) {
    if (engine::ui::Image* const image = imgItem.get()) {
        // Read before the move below empties sprItem. With no picture, an empty currency gives the
        // coin icon, while an unrecognised name leaves the null sprite set.
        const bool noPicture = !sprItem;
        image->setSprite(std::move(sprItem));
        if (currency == "coin" || (noPicture && currency.empty()))
            image->setSprite(sprCoin);
        else if (currency == "gem")
            image->setSprite(sprGem);
        image->setNativeSize();
    }
    if (engine::ui::Text* const text = txtNumber.get()) text->setText("+" + std::to_string(number));
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "cheer", false);
}

void UIGetItem::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
}

void UIGetItem::OnDisable() { closeBinding.unbind(); }
