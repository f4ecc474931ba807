/*
 * Walks the shop screens by pressing their own buttons, on a slow frame beat. On each acting turn
 * Update looks at which screen is open and hands the turn to atHat, atVehicle or atShop, so a
 * purchase is spread over several turns and survives between them only in the fields. plan picks
 * the targets once per intro; hat, character and vehicleDone then say what is still wanted, and
 * the handlers clear them when an item is bought or given up. step does not steer this flow: it
 * only feeds busy.
 */
#include "bot/ShopBot.h"

#include <functional>
#include <string>

#include "core/Singleton.h"
#include "bot/BotPress.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"
#include "game/PlayerCfg.h"
#include "meta/BtnShopTab.h"
#include "meta/EquipUI.h"
#include "meta/LimitEquip.h"
#include "meta/model/LimitEquipCfg.h"
#include "meta/ShopEquip.h"
#include "meta/UIHat.h"
#include "meta/UIResShop.h"
#include "meta/UIVehicle.h"
#include "ui/UIIntro.h"
#include "ui/screens/UIGetItem.h"

namespace {

bool press(const engine::Ref<engine::ui::Button>& button) { return pressShownButton(button.get()); }

/// The shop tab `tab` under `object`.
BtnShopTab* findTab(engine::GameObject& object, const std::string& tab) {
    // The object itself is tested before its children, depth first. A tab with another name does
    // not end the search; its children are still looked through.
    if (BtnShopTab* const found = object.getComponent<BtnShopTab>(); found && found->tab == tab) return found;
    engine::Transform& own = object.transform();
    for (int i = 0; i < own.childCount(); ++i)
        if (BtnShopTab* const found = findTab(own.child(i).gameObject(), tab)) return found;
    return nullptr;
}

/// The list's view of row `row`, scrolled into sight first.
engine::GameObject* showRow(engine::ui::ScrollList& list, int row) {
    if (engine::GameObject* const view = list.viewFor(row)) return view;
    // Rows are a fixed pitch apart: with height 100 and spacing 10, row 3 starts at offset 330.
    // The view may still be missing after the scroll, so callers must handle null.
    list.setScrollOffset(static_cast<float>(row) * (list.itemHeight() + list.spacing()));
    return list.viewFor(row);
}

bool panelShown(const engine::Ref<ShopPanel>& panel) {
    const ShopPanel* const shown = panel.get();
    // activeSelf reads the panel's own switch and not that of its parents; an unset panel counts
    // as hidden.
    return shown && shown->gameObject().activeSelf();
}

}  // namespace

bool ShopBot::busy() const {
    const UIIntro* const intro = UIIntro::Instance();
    if (!intro) return false;
    // A visited that differs from the intro means Update has not planned for it yet, so the bot is
    // busy from the moment a new intro appears. The open screens are tested as well because step
    // goes idle as soon as Close is pressed, while the shop may still exist.
    return visited.get() != intro || step != Step::idle || UIResShop::Instance() || UIHat::Instance() ||
           UIVehicle::Instance();
}

void ShopBot::Update() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    UIIntro* const intro = UIIntro::Instance();
    if (!manager || !intro) {
        step = Step::idle;
        return;
    }
    // After a turn wait is 20, so twenty calls count down and the twenty-first acts.
    if (wait > 0) {
        --wait;
        return;
    }
    wait = kStepFrames;
    // The notice takes the whole turn, before the intro and the shop screens are even considered.
    if (UIGetItem* const notice = UIGetItem::Instance()) {
        press(notice->btnClose);
        return;
    }
    if (visited.get() != intro) {
        // A new intro: the run before it is over, or the game has just begun.
        const engine::GameObject* const panel = intro->container.get();
        // Leaving visited unset makes the next turn try again, and keeps busy true meanwhile.
        if (panel && !panel->activeInHierarchy()) return;
        // Set before the decision below, so an intro with nothing to buy is planned once and then
        // no longer holds up the start.
        visited = intro;
        plan(*manager);
        if (hat < 0 && character < 0 && vehicleToBuy(*manager, nullptr) < 0) return;
        if (press(intro->btnShop)) step = Step::shop;
        return;
    }
    // Dialogs come before the shop, so an open dialog gets the turn even if the shop screen exists
    // at the same time.
    if (UIHat* const dialog = UIHat::Instance()) return atHat(*dialog, *manager);
    if (UIVehicle* const dialog = UIVehicle::Instance()) return atVehicle(*dialog, *manager);
    if (UIResShop* const shop = UIResShop::Instance()) return atShop(*shop, *manager);
    step = Step::idle;
}

void ShopBot::plan(const GameMng& manager) {
    hat = hatToBuy(manager);
    character = characterToBuy(manager);
    vehicleDone = false;
}

void ShopBot::atShop(UIResShop& shop, GameMng& manager) {
    // The hat first, then a character, then a vehicle with what is left.
    if (hat >= 0) hat = hatToBuy(manager);
    if (hat >= 0) {
        if (BtnShopTab* const tab = findTab(shop.gameObject(), "clothes")) press(tab->btn);
        step = Step::hat;
        return;
    }
    if (character >= 0) character = characterToBuy(manager);
    if (character >= 0) {
        // One Next press per turn; the middle character is compared again on the following turn,
        // until the wanted one is there to select.
        if (shop.middleCharacter() != character) {
            press(shop.btnNext);
        } else if (press(shop.btnSelect)) {
            character = -1;
        }
        return;
    }
    if (!vehicleDone && vehicleToBuy(manager, nullptr) >= 0 && press(shop.btnVehicle)) {
        step = Step::vehicle;
        return;
    }
    press(shop.btnClose);
    step = Step::idle;
}

void ShopBot::atVehicle(UIVehicle& dialog, GameMng& manager) {
    // Passing the dialog makes the held counts come from it instead of the saved record. Once
    // vehicleDone is set the search is skipped and this turn goes back, which limits a visit to
    // one accepted vehicle.
    const int vehicle = vehicleDone ? -1 : vehicleToBuy(manager, &dialog);
    if (vehicle < 0) {
        vehicleDone = true;
        press(dialog.btnBack);
        return;
    }
    if (panelShown(dialog.shopPanel) && dialog.index == vehicle) {
        // A press that fails leaves vehicleDone false, so the next turn tries again.
        if (press(dialog.shopPanel.get()->btnAccept)) vehicleDone = true;
        return;
    }
    engine::ui::ScrollList* const list = dialog.scroll.get();
    engine::GameObject* const view = list ? showRow(*list, vehicle) : nullptr;
    const LimitEquip* const row = view ? view->getComponent<LimitEquip>() : nullptr;
    if (!row || !press(row->ui.btnAction)) {
        vehicleDone = true;
        press(dialog.btnBack);
    }
}

void ShopBot::atHat(UIHat& dialog, GameMng& manager) {
    if (hat < 0 || manager.isHat(hat)) {
        hat = -1;
        press(dialog.btnBack);
        return;
    }
    if (panelShown(dialog.shopPanel) && dialog.index == hat) {
        press(dialog.shopPanel.get()->btnAccept);
        // An owned hat keeps its index here; the next turn sees it as owned, clears it and goes
        // back. Either way the dialog is left one turn later.
        if (!manager.isHat(hat)) hat = -1;  // the price was not met after all
        return;
    }
    engine::ui::ScrollList* const list = dialog.scroll.get();
    // Hat 0 is never a target and the rows start at hat 1, so hat 5 is on row 4.
    engine::GameObject* const view = list ? showRow(*list, hat - 1) : nullptr;
    const ShopEquip* const row = view ? view->getComponent<ShopEquip>() : nullptr;
    if (!row || !press(row->ui.btnAction)) hat = -1;
}

int ShopBot::hatToBuy(const GameMng& manager) {
    if (!manager.cfg.hatCfg) return -1;
    int best = -1;
    int bestPrice = 0;
    for (int i = 1; i < manager.cfg.hatCfg->getEquips(); ++i) {
        const EquipBase entry = manager.cfg.hatCfg->getEquip(i);
        if (manager.isHat(i) || !manager.canPay(shop::payCurrency(entry.unlock), entry.price)) continue;
        // The strict comparison keeps the lower index when prices are equal, and best < 0 lets the
        // first candidate in whatever its price.
        if (best < 0 || entry.price < bestPrice) {
            best = i;
            bestPrice = entry.price;
        }
    }
    return best;
}

int ShopBot::characterToBuy(const GameMng& manager) {
    if (!manager.cfg.playerCfg) return -1;
    int best = -1;
    int bestPrice = 0;
    for (int i = 0; i < manager.cfg.playerCfg->getPlayer(); ++i) {
        const int price = manager.cfg.playerCfg->getPlayerBase(i).price;
        if (manager.isPlayer(i) || !manager.canPay(Currency::coin, price)) continue;
        if (best < 0 || price < bestPrice) {
            best = i;
            bestPrice = price;
        }
    }
    return best;
}

int ShopBot::vehicleToBuy(const GameMng& manager, const UIVehicle* dialog) {
    if (!manager.cfg.vehicleCfg) return -1;
    const std::optional<LimitData>& record = manager.getVehicleData();
    int best = -1;
    int bestPrice = 0;
    for (int i = 0; i < manager.cfg.vehicleCfg->getLimitEquips(); ++i) {
        const LimitEquipBase entry = manager.cfg.vehicleCfg->getLimitEquip(i);
        int held = 0;
        if (dialog) {
            held = dialog->getHolded(i);
        } else if (record && record->items && i < static_cast<int>(record->items->size())) {
            held = (*record->items)[static_cast<std::size_t>(i)];
        }
        // A limit of 0 or less means no cap. The price must be covered twice: a vehicle at 300
        // needs 600 coins.
        if ((entry.limit > 0 && held >= entry.limit) || !spares(manager.getItem("coin"), entry.price)) continue;
        if (best < 0 || entry.price < bestPrice) {
            best = i;
            bestPrice = entry.price;
        }
    }
    return best;
}
