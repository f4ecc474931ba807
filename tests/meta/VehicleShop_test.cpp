/*
 * Drives the vehicle dialog the way a player does: a row's button opens the panel, the panel's
 * accept button buys one unit, and the tests then compare held counts, coins, labels and saved
 * data. Prices and limits come from the fixture's two vehicles, 100 coins with a limit of two and
 * 30 coins without one. Each test must open the fixture, show the dialog and step once before it
 * can reach a row.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "io/XmlIO.h"
#include "meta/ShopPanel.h"
#include "ui/screens/UIGetItem.h"
#include "ui/screens/UINotify.h"

namespace shop_test {
namespace {

struct VehicleShop : ShopFixture {
    // One choice and one accept, so at most one unit per call. The row's view must exist, which
    // takes a step after the dialog is shown.
    void buy(int row) {
        click(vehicleRow(row)->ui.btnAction);
        click(UIVehicle::Instance()->shopPanel.get()->btnAccept);
    }
    int held(int vehicle) const { return UIVehicle::Instance()->getHolded(vehicle); }
};

TEST_F(VehicleShop, RowsShowEachVehicleWithItsCountAndThePanelSellsForCoins) {
    open();
    UIVehicle::show();
    engine.step();
    ASSERT_EQ(UIVehicle::Instance()->scroll.get()->itemCount(), 2);
    EXPECT_EQ(text(vehicleRow(0)->ui.txtEquip), "Xe A") << "row 0 shows entry 0";
    EXPECT_EQ(text(vehicleRow(0)->txtNumber), "x0");
    EXPECT_EQ(text(vehicleRow(1)->ui.txtPrice), "30");
    ShopPanel& panel = *UIVehicle::Instance()->shopPanel.get();
    // Remembered before the panel opens, because the vehicles carry no currency text and the icon
    // must come out unchanged.
    const auto iconBefore = panel.icoPrice.get()->sprite();
    click(vehicleRow(0)->ui.btnAction);
    EXPECT_EQ(text(panel.txtAction), "Mua");
    EXPECT_EQ(text(panel.txtPrice), "100");
    EXPECT_TRUE(shown(panel.icoPrice.get()));
    EXPECT_EQ(panel.icoPrice.get()->sprite(), iconBefore) << "no currency text leaves the icon as it was";
}

TEST_F(VehicleShop, ALimitOfTwoBuysTwiceAndALimitOfZeroWithoutEnd) {
    open();
    setWallet(1000, 0);
    UIVehicle::show();
    engine.step();
    buy(0);
    buy(0);
    // The limit is two, so this one costs nothing: 1000 - 2 * 100 leaves 800.
    buy(0);
    EXPECT_EQ(held(0), 2) << "the third accept buys nothing";
    EXPECT_EQ(manager->getItem("coin"), 800);
    EXPECT_EQ(text(vehicleRow(0)->txtNumber), "x2");
    // Ten units at 30 coins take 300 from the remaining 800, which leaves 500.
    for (int i = 0; i < 10; ++i) buy(1);
    EXPECT_EQ(held(1), 10);
    EXPECT_EQ(manager->getItem("coin"), 500);
}

TEST_F(VehicleShop, TooFewCoinsBuyNothingAndSaySoAPurchaseIsConfirmed) {
    // The fixture's vehicles have no picture; this one gets one so that the confirmation can be
    // compared with it at the end.
    vehicles->limitEquips[0].spr = screens.assets().load<engine::Sprite>("sprites/vehicles/skateboard.svg");
    ASSERT_TRUE(vehicles->limitEquips[0].spr);
    open();
    // One coin short of the price of 100.
    setWallet(99, 0);
    UIVehicle::show();
    engine.step();
    buy(0);
    EXPECT_EQ(held(0), 0);
    EXPECT_EQ(manager->getItem("coin"), 99) << "never below zero";
    // A refused purchase writes no record either.
    EXPECT_FALSE(store->has("vehicle_data"));
    ASSERT_NE(UINotify::Instance(), nullptr) << "a short balance for a vehicle is told";
    EXPECT_EQ(text(UINotify::Instance()->txt), "Không đủ xu!");
    EXPECT_EQ(UIGetItem::Instance(), nullptr);
    // Closed here so that the later null check speaks only of the second purchase.
    UINotify::hide();
    engine.step();
    setWallet(100, 0);
    buy(0);
    EXPECT_EQ(held(0), 1);
    EXPECT_EQ(manager->getItem("coin"), 0);
    // Confirmed as a hat is: the vehicle's picture and "+1", and no notice.
    EXPECT_EQ(UINotify::Instance(), nullptr);
    ASSERT_NE(UIGetItem::Instance(), nullptr);
    EXPECT_EQ(text(UIGetItem::Instance()->txtNumber), "+1");
    EXPECT_EQ(UIGetItem::Instance()->imgItem.get()->sprite(), vehicles->limitEquips[0].spr);
}

TEST_F(VehicleShop, OneAcceptBuysOneUnitOfTheVehicleShownWhateverWasChosenBefore) {
    open();
    setWallet(1000, 0);
    UIVehicle::show();
    engine.step();
    ShopPanel& panel = *UIVehicle::Instance()->shopPanel.get();
    // Chosen and dismissed twice, chosen again and changed: one accept buys one of what is shown.
    click(vehicleRow(0)->ui.btnAction);
    click(panel.btnClose);
    click(vehicleRow(0)->ui.btnAction);
    click(panel.btnClose);
    click(vehicleRow(0)->ui.btnAction);
    click(vehicleRow(1)->ui.btnAction);
    click(panel.btnAccept);
    // Only the last choice counts: vehicle 1 costs 30, so 1000 becomes 970. A leftover choice of
    // vehicle 0 would have cost another 100.
    EXPECT_EQ(held(0), 0);
    EXPECT_EQ(held(1), 1);
    EXPECT_EQ(manager->getItem("coin"), 970);
    // A choice left open when the dialog closes is withdrawn with it.
    click(vehicleRow(1)->ui.btnAction);
    UIVehicle::hide();
    engine.step();
    // Sends the accept event directly, since the hidden dialog offers no button to press. Coins
    // stay at 970 because no choice is pending.
    Eventon<ShopPanelAcceptEvent>::Trigger(ShopPanelAcceptEvent{});
    EXPECT_EQ(manager->getItem("coin"), 970);
}

TEST_F(VehicleShop, TheCatalogueSetsThePriceWhateverThePanelShows) {
    open();
    setWallet(1000, 0);
    UIVehicle::show();
    engine.step();
    UIVehicle& dialog = *UIVehicle::Instance();
    ShopPanel& panel = *dialog.shopPanel.get();
    const struct {
        const char* what;
        bool panelMissing;
    } cases[] = {{"the panel shows another price", false}, {"the panel is gone", true}};
    int bought = 0;
    for (const auto& c : cases) {
        click(vehicleRow(0)->ui.btnAction);
        // Overwrites the shown price with 1 after the vehicle was chosen, so the panel and the
        // catalogue disagree.
        panel.display(nullptr, "Xe A", "Mua", 1, "");
        // Only the dialog's reference is emptied. The panel object lives on, so the local
        // reference stays usable.
        if (c.panelMissing) dialog.shopPanel = {};
        // Called directly, so the purchase runs with or without a panel. The coins go to 900 in
        // the first case and 800 in the second.
        dialog.addVehicle();
        ++bought;
        EXPECT_EQ(held(0), bought) << c.what;
        EXPECT_EQ(manager->getItem("coin"), 1000 - 100 * bought) << c.what << ": vehicle 0 costs 100";
        // Put back so that the next case can open the panel again.
        dialog.shopPanel = engine::Ref<ShopPanel>(panel);
    }
}

TEST_F(VehicleShop, CountsAreSavedAndTheDoorBackAndBackKeyWork) {
    open();
    setWallet(1000, 0);
    UIResShop::show();
    engine.step();
    click(UIResShop::Instance()->btnVehicle);
    engine.step();
    ASSERT_TRUE(UIVehicle::Instance());
    buy(1);
    // Counts are stored by vehicle index, so one unit of vehicle 1 leaves a 0 in front of it.
    EXPECT_EQ(XmlIO::GetPrefs<LimitData>("vehicle_data")->items, (std::vector<std::int32_t>{0, 1}));
    back();
    EXPECT_FALSE(UIGetItem::Instance()) << "the back key closes the confirmation first";
    ASSERT_TRUE(UIVehicle::Instance());
    back();
    EXPECT_FALSE(UIVehicle::Instance());
    EXPECT_TRUE(UIResShop::Instance()) << "the back key closes only the vehicles";
    // A fresh opening, so the count must come from what is held and not from the earlier dialog's
    // labels.
    click(UIResShop::Instance()->btnVehicle);
    engine.step();
    EXPECT_EQ(text(vehicleRow(1)->txtNumber), "x1") << "the dialog reads the held counts";
    click(UIVehicle::Instance()->btnBack);
    engine.step();
    EXPECT_FALSE(UIVehicle::Instance());
}

}  // namespace
}  // namespace shop_test
