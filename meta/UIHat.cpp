/*
 * Runs the hat dialog: it sizes the list, fills the purchase panel for a chosen hat and acts when
 * the panel is accepted. selectIndex() stores the hat and its currency, which onAction() later
 * uses to wear an owned hat or buy a new one. Closing opens the resource shop.
 */
#include "meta/UIHat.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "meta/EquipUI.h"
#include "meta/UIResShop.h"
#include "ui/screens/UIGetItem.h"

namespace {
using AcceptChannel = Eventon<ShopPanelAcceptEvent>;
}

void UIHat::OnEnable() {
    back.bind(btnBack.get(), [this] { onClose(); });
    enableShopDialog(false);
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (engine::ui::ScrollList* const list = scroll.get(); list && manager && manager->cfg.hatCfg) {
        // Entry 0 means no hat and gets no row: a catalogue of 10 entries gives 9 rows, for hats 1
        // to 9.
        list->setup(manager->cfg.hatCfg->getEquips() - 1);
        list->setVerticalNormalizedPosition(1.0f);
    }
    // One subscription while the dialog is up: an accept buys once, however often it opened.
    if (!listening) AcceptChannel::subscribe(AcceptChannel::Delegate::of<&UIHat::onShopPanelAccept>(this));
    listening = true;
}

void UIHat::OnDisable() {
    back.unbind();
    if (listening) AcceptChannel::unsubscribe(AcceptChannel::Delegate::of<&UIHat::onShopPanelAccept>(this));
    listening = false;
}

void UIHat::enableShopDialog(bool isEnable) {
    if (ShopPanel* const panel = shopPanel.get()) panel->show(isEnable);
}

void UIHat::selectIndex(int hatIndex, const std::string& currency) {
    index = hatIndex;
    unlock = currency;
    ShopPanel* const panel = shopPanel.get();
    if (!panel) return;
    enableShopDialog(true);
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || !manager->cfg.hatCfg) return;
    const EquipBase entry = manager->cfg.hatCfg->getEquip(index);
    // An owned hat is offered for wearing at price 0, which hides the price and the currency icon.
    if (manager->isHat(index))
        panel->display(entry.spr, entry.equip, kChoose, 0, "");
    else
        panel->display(entry.spr, entry.equip, kBuy, entry.price, unlock);
}

void UIHat::onAction() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    // Ownership is asked again on accepting, so a hat already owned is put on without paying.
    if (manager->isHat(index)) {
        manager->selectHat(index, true);
        return;
    }
    if (!manager->getGameData()) return;
    const ShopPanel* const panel = shopPanel.get();
    // The charge is the price on the panel, not a fresh catalogue lookup, so the player pays what
    // was shown.
    const int price = panel ? panel->getPrice() : 0;
    {
        const saveslot::Together together;  // the price and the hat land together
        // A refused payment leaves before the unlock, so no hat is given and no event is sent.
        if (!manager->pay(shop::payCurrency(unlock), price)) return;
        manager->unlockHat(index);
    }
    // Sent after the block above has closed, so rows and previews redraw with the new hat already
    // unlocked.
    Eventon<ShopEquipUsingEvent>::Trigger(ShopEquipUsingEvent{});
    if (!manager->cfg.hatCfg) return;
    UIGetItem::show();
    if (UIGetItem* const notice = UIGetItem::Instance()) notice->display(manager->cfg.hatCfg->getEquip(index).spr, "", 1);
}

void UIHat::onClose() {
    UIResShop::show();
    hide();
}
