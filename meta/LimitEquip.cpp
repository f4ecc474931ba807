/*
 * Draws one row of counted goods and passes a click on a vehicle row to the vehicle dialog.
 * Enabling binds the button, draws once and subscribes to two events; both lead back to display(),
 * which reads the row index, catalogue entry and held count afresh.
 */
#include "meta/LimitEquip.h"

#include <string>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/GameMng.h"
#include "meta/model/LimitEquipCfg.h"
#include "meta/UIVehicle.h"

void LimitEquip::OnEnable() {
    action.bind(ui.btnAction.get(), [this] { onAction(); });
    if (!gameObject().activeInHierarchy()) return;
    display();
    listen(true);
}

void LimitEquip::OnDisable() {
    action.unbind();
    listen(false);
}

void LimitEquip::listen(bool on) {
    // Subscribes and unsubscribes strictly in pairs: after OnEnable returned early, OnDisable
    // finds the flag false and removes nothing.
    if (on == listening) return;
    listening = on;
    using Rows = Eventon<InfinityItemEvent>;
    using Counts = Eventon<LimitEquipDisplayEvent>;
    if (on) {
        Rows::subscribe(Rows::Delegate::of<&LimitEquip::onInfinityItem>(this));
        Counts::subscribe(Counts::Delegate::of<&LimitEquip::onLimitEquipDisplay>(this));
    } else {
        Rows::unsubscribe(Rows::Delegate::of<&LimitEquip::onInfinityItem>(this));
        Counts::unsubscribe(Counts::Delegate::of<&LimitEquip::onLimitEquipDisplay>(this));
    }
}

void LimitEquip::enableBtnAction(bool isEnable) const {
    if (engine::ui::Button* const button = ui.btnAction.get()) button->setInteractable(isEnable);
}

void LimitEquip::display() {
    // Hidden first, so each early return below leaves the row empty instead of showing its
    // previous entry.
    enableContainer(false);
    const InfinityItem* const item = ui.infItem.get();
    if (!gameObject().activeSelf() || !item || ui.equip.empty()) return;
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    const LimitEquipCfg* catalogue = nullptr;
    if (ui.equip == "power-up") catalogue = manager->cfg.powerCfg.get();
    if (ui.equip == "vehicle") catalogue = manager->cfg.vehicleCfg.get();
    // A kind with no catalogue counts as 0 entries, so its rows stay hidden. With 5 entries, index
    // 4 is drawn and 5 is not.
    const int count = catalogue ? catalogue->getLimitEquips() : 0;
    const int entryIndex = item->Index;
    if (entryIndex < 0 || entryIndex >= count) return;

    enableContainer(true);
    enableBtnAction(true);
    const LimitEquipBase entry = catalogue->getLimitEquip(entryIndex);
    // Stays 0 for a power-up, or while there is no vehicle dialog to ask, and the row then reads
    // "x0".
    int held = 0;
    if (ui.equip == "vehicle")
        if (const UIVehicle* const dialog = UIVehicle::Instance()) held = dialog->getHolded(entryIndex);
    if (engine::ui::Image* const picture = ui.imgEquip.get()) picture->setSprite(entry.spr);
    shop::setText(ui.txtEquip, entry.equip);
    shop::setText(ui.txtPrice, std::to_string(entry.price));
    shop::setText(txtNumber, "x" + std::to_string(held));
}

void LimitEquip::onAction() {
    const InfinityItem* const item = ui.infItem.get();
    if (!item || ui.equip != "vehicle") return;
    if (UIVehicle* const dialog = UIVehicle::Instance()) dialog->selectIndex(item->Index);
}
