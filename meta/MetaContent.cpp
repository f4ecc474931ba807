/*
 * Registers one configuration type and the shop, quest, daily reward, spin and rating components
 * with the given library, each under a text name.
 */
#include "meta/MetaContent.h"

#include "engine/content/ContentLibrary.h"
#include "meta/BtnShopTab.h"
#include "meta/LimitEquip.h"
#include "meta/model/LimitEquipCfg.h"
#include "meta/PlayerUI.h"
#include "meta/ShopEquip.h"
#include "meta/ShopPanel.h"
#include "meta/UIHat.h"
#include "meta/UIResShop.h"
#include "meta/UIVehicle.h"
#include "meta/daily/DailyRewardTab.h"
#include "meta/daily/UIDailyReward.h"
#include "meta/quest/QuestAdapter.h"
#include "meta/quest/UIMission.h"
#include "meta/quest/UIQuest.h"
#include "meta/rating/RatingPanel.h"
#include "meta/spin/LuckySpin.h"
#include "meta/spin/UISpin.h"

void addMetaContent(engine::content::ContentLibrary& library) {
    // The name belongs to the type, not to one catalogue: LimitEquip reads both its vehicle and
    // its power-up catalogue through LimitEquipCfg.
    library.addConfig<LimitEquipCfg>("vehicle");
    // Held by reference, so the additions below reach the library's own registry.
    engine::content::ComponentRegistry& components = library.components();
    // The text is what content refers to. Renaming a class leaves it valid, but changing the text
    // breaks content that still uses the old one.
    components.add<ShopPanel>("ShopPanel");
    components.add<ShopEquip>("ShopEquip");
    components.add<LimitEquip>("LimitEquip");
    components.add<BtnShopTab>("BtnShopTab");
    components.add<PlayerUI>("PlayerUI");
    components.add<UIHat>("UIHat");
    components.add<UIVehicle>("UIVehicle");
    components.add<UIResShop>("UIResShop");
    components.add<UIQuest>("UIQuest");
    components.add<UIMission>("UIMission");
    components.add<QuestAdapter>("QuestAdapter");
    components.add<UIDailyReward>("UIDailyReward");
    components.add<DailyRewardTab>("DailyRewardTab");
    components.add<UISpin>("UISpin");
    components.add<LuckySpin>("LuckySpin");
    components.add<RatingPanel>("RatingPanel");
}
