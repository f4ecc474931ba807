/*
 * Draws one hat row of a list and acts on its button. The row's position gives the hat, and
 * GameMng is asked on each redraw whether it is worn or owned; only the entry's currency is kept
 * for a later press. Three events lead to the same redraw, so a change made through one row also
 * reaches the other listening rows.
 */
#include "meta/ShopEquip.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"
#include "meta/UIHat.h"

void ShopEquip::OnEnable() {
    action.bind(ui.btnAction.get(), [this] { onAction(); });
    if (!gameObject().activeInHierarchy()) return;
    display();
    listen(true);
}

void ShopEquip::OnDisable() {
    action.unbind();
    listen(false);
}

void ShopEquip::listen(bool on) {
    // Keeps subscribing and unsubscribing in pairs, even when OnEnable returned early and
    // OnDisable still runs.
    if (on == listening) return;
    listening = on;
    using Rows = Eventon<InfinityItemEvent>;
    using Using = Eventon<ShopEquipUsingEvent>;
    using Accept = Eventon<ShopPanelAcceptEvent>;
    if (on) {
        Rows::subscribe(Rows::Delegate::of<&ShopEquip::onInfinityItem>(this));
        Using::subscribe(Using::Delegate::of<&ShopEquip::onEquipItemUsing>(this));
        Accept::subscribe(Accept::Delegate::of<&ShopEquip::onShopPanelAccept>(this));
    } else {
        Rows::unsubscribe(Rows::Delegate::of<&ShopEquip::onInfinityItem>(this));
        Using::unsubscribe(Using::Delegate::of<&ShopEquip::onEquipItemUsing>(this));
        Accept::unsubscribe(Accept::Delegate::of<&ShopEquip::onShopPanelAccept>(this));
    }
}

bool ShopEquip::isSameIndex(int index) const {
    const InfinityItem* const item = ui.infItem.get();
    return item && item->Index == index;
}

void ShopEquip::enableImgUsing(bool isEnable) const {
    if (engine::ui::Image* const mark = imgUsing.get()) mark->gameObject().setActive(isEnable);
}

void ShopEquip::display() {
    // Hidden until the entry is known to exist, so a row past the end of the catalogue stays
    // blank.
    enableContainer(false);
    const InfinityItem* const item = ui.infItem.get();
    if (!gameObject().activeSelf() || !item || ui.equip.empty()) return;
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    const EquipCfg* const hats = ui.equip == "hat" ? manager->cfg.hatCfg.get() : nullptr;
    const int count = hats ? hats->getEquips() : 0;
    // With 5 catalogue entries, positions 0 to 3 give hats 1 to 4, while position 4 gives 5 and is
    // refused below.
    const int entryIndex = item->Index + 1;
    if (entryIndex < 0 || entryIndex >= count) return;

    enableContainer(true);
    const EquipBase entry = hats->getEquip(entryIndex);
    if (engine::ui::Image* const picture = ui.imgEquip.get()) {
        picture->setSprite(entry.spr);
        picture->setNativeSize();
    }
    // Remembered for onAction, which hands it to the dialog as the currency of the purchase.
    unlock = entry.unlock;
    if (!unlock.empty())
        if (engine::ui::Image* const icon = ui.icoPrice.get())
            if (auto sprite = ui.currencyIcon(unlock)) icon->setSprite(std::move(sprite));
    enableImgUsing(false);
    engine::ui::Text* const price = ui.txtPrice.get();
    // isSameIndex compares list positions, not hat indices, hence the minus one: worn hat 3
    // matches the row at position 2, and hat 0 gives -1.
    if (isSameIndex(manager->getUsingHat() - 1)) {
        enableImgUsing(true);
        shop::setText(ui.txtAction, kTakeOff);
        shop::setShown(price, false);
        shop::setButtonSprite(ui.btnAction.get(), ui.sprUsing);
    } else {
        const bool owned = manager->isHat(entryIndex);
        shop::setText(ui.txtAction, owned ? kOwned : kBuy);
        shop::setShown(price, !owned);
        shop::setButtonSprite(ui.btnAction.get(), owned ? ui.sprOwned : ui.sprBuy);
    }
    // The currency icon goes with the price label.
    shop::setShown(ui.icoPrice.get(), price && price->gameObject().activeSelf());
    shop::setText(ui.txtEquip, entry.equip);
    shop::setText(ui.txtPrice, std::to_string(entry.price));
}

void ShopEquip::onAction() {
    const InfinityItem* const item = ui.infItem.get();
    if (!item || ui.equip != "hat") return;
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    // A press on the worn hat's row selects entry 0, which takes the hat off, and returns before
    // the panel is involved.
    if (isSameIndex(manager->getUsingHat() - 1)) {
        manager->selectHat(0, true);
        return;
    }
    // Nothing is bought or worn here: the dialog fills its panel for this hat and waits for the
    // accept.
    if (UIHat* const dialog = UIHat::Instance()) dialog->selectIndex(item->Index + 1, unlock);
}
