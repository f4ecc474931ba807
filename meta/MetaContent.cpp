#include "meta/MetaContent.h"

#include "engine/content/ContentLibrary.h"
#include "meta/BtnShopTab.h"
#include "meta/LimitEquip.h"
#include "meta/LimitEquipCfg.h"
#include "meta/PlayerUI.h"
#include "meta/ShopEquip.h"
#include "meta/ShopPanel.h"
#include "meta/UIHat.h"
#include "meta/UIResShop.h"
#include "meta/UIVehicle.h"

void addMetaContent(engine::content::ContentLibrary& library) {
    library.addConfig<LimitEquipCfg>("vehicle");
    engine::content::ComponentRegistry& components = library.components();
    components.add<ShopPanel>("ShopPanel");
    components.add<ShopEquip>("ShopEquip");
    components.add<LimitEquip>("LimitEquip");
    components.add<BtnShopTab>("BtnShopTab");
    components.add<PlayerUI>("PlayerUI");
    components.add<UIHat>("UIHat");
    components.add<UIVehicle>("UIVehicle");
    components.add<UIResShop>("UIResShop");
}
