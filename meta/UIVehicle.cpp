/*
 * Lists the vehicles and sells them for coins through the shared purchase panel. Choosing one
 * stores `index`, fills the panel and subscribes once to the accept event; the accept then runs
 * addVehicle. `data` is the dialog's working copy of the held counts, taken from GameMng on enable
 * and handed back after each purchase.
 */
#include "meta/UIVehicle.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "meta/model/LimitEquipCfg.h"
#include "ui/screens/UIGetItem.h"
#include "ui/screens/UINotify.h"

namespace {
using AcceptChannel = Eventon<ShopPanelAcceptEvent>;
}

void UIVehicle::OnEnable() {
    back.bind(btnBack.get(), [this] { onClose(); });
    enableShopDialog(false);
    // Closing the panel drops the pending choice, so an accept raised later does not buy it.
    if (ShopPanel* const panel = shopPanel.get())
        panelClose.bind(panel->btnClose.get(), [this] { withdrawChoice(); });
    const GameMng* const manager = Singleton<GameMng>::Ins();
    engine::ui::ScrollList* const list = scroll.get();
    if (!list || !manager || !manager->cfg.vehicleCfg) return;
    const int count = manager->cfg.vehicleCfg->getLimitEquips();
    const std::optional<LimitData>& held = manager->getVehicleData();
    // A missing or empty record starts as one zero per vehicle. A record of {2, 1} with three
    // vehicles is copied and then grows to {2, 1, 0} below.
    data = held && held->items && !held->items->empty() ? *held : LimitData{std::vector<std::int32_t>(count, 0)};
    // A catalogue grown since the record was saved: its new vehicles start at 0 held.
    if (static_cast<int>(data.items->size()) < count) data.items->resize(static_cast<std::size_t>(count), 0);
    list->setup(count);
    list->setVerticalNormalizedPosition(1.0f);
}

void UIVehicle::OnDisable() {
    back.unbind();
    panelClose.unbind();
    // The subscribed delegate points at this object, so it must not outlive the enabled dialog.
    withdrawChoice();
}

void UIVehicle::enableShopDialog(bool isEnable) {
    if (ShopPanel* const panel = shopPanel.get()) panel->show(isEnable);
}

// The flag makes repeated calls harmless. onAccept clears it as well, because a one-time
// subscription is already spent by then.
void UIVehicle::withdrawChoice() {
    if (choicePending) AcceptChannel::unsubscribeOnce(AcceptChannel::Delegate::of<&UIVehicle::onAccept>(this));
    choicePending = false;
}

void UIVehicle::selectIndex(int vehicleIndex) {
    index = vehicleIndex;
    ShopPanel* const panel = shopPanel.get();
    if (!panel) return;
    enableShopDialog(true);
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || !manager->cfg.vehicleCfg) return;
    const LimitEquipBase entry = manager->cfg.vehicleCfg->getLimitEquip(index);
    panel->display(entry.spr, entry.equip, kBuy, entry.price, "");
    // Without this, choosing a second vehicle before accepting could leave two subscriptions, and
    // one accept would run addVehicle twice.
    withdrawChoice();
    AcceptChannel::subscribeOnce(AcceptChannel::Delegate::of<&UIVehicle::onAccept>(this));
    choicePending = true;
}

void UIVehicle::addVehicle() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || !manager->cfg.vehicleCfg) return;
    const LimitEquipBase entry = manager->cfg.vehicleCfg->getLimitEquip(index);
    if (!data.items) return;
    const int held = getHolded(index);
    // Checked before paying, so a refusal costs no coins. With a limit of 3, holding 2 passes and
    // holding 3 does not; a limit of 0 never blocks. The index test matters because an index
    // outside the catalogue yields an empty entry with price 0.
    if ((entry.limit > 0 && held >= entry.limit) || index < 0 || index >= static_cast<int>(data.items->size())) return;
    const saveslot::Together together;  // the price and the vehicle land together
    // The catalogue sets the price; the panel only shows it. A vehicle answers a short balance
    // with a notice (hats and characters stay silent).
    if (!manager->pay(Currency::coin, entry.price)) return UINotify::onShortOfCoins();
    (*data.items)[static_cast<std::size_t>(index)] += 1;
    // The whole record is handed over, not just the one unit, so the count has to be raised first.
    manager->addVehicle(data, true);
    // Raised after the count has changed, so a listener asking getHolded gets the new number.
    Eventon<LimitEquipDisplayEvent>::Trigger(LimitEquipDisplayEvent{});
    // Confirmed as a hat is: its picture and "+1".
    UIGetItem::show();
    if (UIGetItem* const notice = UIGetItem::Instance()) notice->display(entry.spr, "", 1);
}

int UIVehicle::getHolded(int vehicleIndex) const {
    if (!data.items || vehicleIndex < 0 || vehicleIndex >= static_cast<int>(data.items->size())) return 0;
    return (*data.items)[static_cast<std::size_t>(vehicleIndex)];
}
