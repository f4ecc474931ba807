/*
 * Plays the hat shop from the player's side: a row of the list opens a panel, the panel's accept
 * button buys or wears the hat, and labels, balances and the hat in use are checked afterwards.
 * List row n stands for hat entry n + 1, since entry 0 means no hat. Each test calls open() before
 * it touches the manager or a dialog, and steps a frame after UIHat::show() before reading rows.
 * Further tests cover closing the dialog, the panel's price rules and the pet tab.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include <functional>

#include "io/XmlIO.h"
#include "meta/BtnShopTab.h"
#include "meta/ShopPanel.h"
#include "ui/screens/UINotify.h"
#include "ui/screens/UIGetItem.h"

namespace shop_test {
namespace {

using HatShop = ShopFixture;

TEST_F(HatShop, ListsEveryHatButTheNoHatEntryScrolledToTheTopWithThePanelHidden) {
    open();
    UIHat::show();
    engine.step();
    const UIHat* const dialog = UIHat::Instance();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->scroll.get()->itemCount(), hats->getEquips() - 1);
    EXPECT_FLOAT_EQ(dialog->scroll.get()->verticalNormalizedPosition(), 1.0f);
    EXPECT_FALSE(shown(dialog->shopPanel.get()));
    for (int row = 0; row < 3; ++row) {
        // In this loop `shown` names the row and hides the helper function of the same name, so
        // visibility cannot be tested with shown(...) here.
        ShopEquip* const shown = hatRow(row);
        ASSERT_TRUE(shown) << row;
        EXPECT_EQ(text(shown->ui.txtEquip), hats->getEquip(row + 1).equip) << "row " << row << " shows entry " << row + 1;
    }
}

TEST_F(HatShop, RowLabelsFollowWornOwnedAndNotOwned) {
    open();
    manager->unlockHat(2);  // owned and worn
    manager->unlockHat(3);  // owned and worn; 2 stays owned
    UIHat::show();
    engine.step();
    struct Case {
        int row;
        const char* action;
        bool priceShown;
        bool usingShown;
    };
    for (const Case c : {Case{0, "Mua", true, false}, Case{1, "Đã Có", false, false}, Case{2, "Gỡ Xuống", false, true}}) {
        SCOPED_TRACE(c.row);
        ShopEquip* const row = hatRow(c.row);
        ASSERT_TRUE(row);
        EXPECT_EQ(text(row->ui.txtAction), c.action);
        EXPECT_EQ(shown(row->ui.txtPrice.get()), c.priceShown);
        EXPECT_EQ(shown(row->imgUsing.get()), c.usingShown);
    }
    EXPECT_EQ(text(hatRow(0)->ui.txtPrice), "200");

    // Pressing the worn hat's row takes it off, saved; that row then reads as owned.
    click(hatRow(2)->ui.btnAction);
    EXPECT_EQ(manager->getUsingHat(), 0);
    // Read back from the store rather than from the manager, so a change made only in memory would
    // fail here.
    EXPECT_EQ(XmlIO::GetPrefs<EquiptData>("hat_data")->equip, 0);
    EXPECT_EQ(text(hatRow(2)->ui.txtAction), "Đã Có");
    for (int row = 0; row < 3; ++row) EXPECT_NE(text(hatRow(row)->ui.txtAction), "Gỡ Xuống");
}

TEST_F(HatShop, BuyingTakesExactlyTheBalanceAndOneLessBuysNothing) {
    // A hat, the balance before, and the outcome. Exact prices stand beside balances one short,
    // and the other currency is often present to show that it is neither charged nor used to fill
    // a gap: 199 coins and 50 gems do not buy hat 1.
    struct Case {
        int hat;
        int coin;
        int gem;
        bool bought;
        int coinLeft;
        int gemLeft;
    };
    // Hat 1: 200 coins; 2: 20 gems; 3: 50 with no currency text (coins); 4: 10 "ruby" (gems).
    for (const Case c : {Case{1, 200, 0, true, 0, 0}, Case{1, 199, 50, false, 199, 50}, Case{2, 500, 20, true, 500, 0},
                         Case{2, 500, 19, false, 500, 19}, Case{3, 50, 100, true, 0, 100}, Case{4, 100, 10, true, 100, 0}}) {
        SCOPED_TRACE("hat " + std::to_string(c.hat) + " with " + std::to_string(c.coin) + " coins, " +
                     std::to_string(c.gem) + " gems");
        open();
        setWallet(c.coin, c.gem);
        UIHat::show();
        engine.step();
        click(hatRow(c.hat - 1)->ui.btnAction);
        UIHat* const dialog = UIHat::Instance();
        ASSERT_TRUE(shown(dialog->shopPanel.get()));
        EXPECT_EQ(text(dialog->shopPanel.get()->txtAction), "Mua");
        click(dialog->shopPanel.get()->btnAccept);
        // The panel closes on accept whether or not the purchase went through.
        EXPECT_FALSE(shown(dialog->shopPanel.get()));
        EXPECT_EQ(manager->isHat(c.hat), c.bought);
        // A bought hat is worn at once; after a refused purchase entry 0, no hat, stays in use.
        EXPECT_EQ(manager->getUsingHat(), c.bought ? c.hat : 0);
        EXPECT_EQ(manager->getItem("coin"), c.coinLeft);
        EXPECT_EQ(manager->getItem("gem"), c.gemLeft);
        EXPECT_EQ(UIGetItem::Instance() != nullptr, c.bought) << "the notice celebrates a purchase only";
        EXPECT_EQ(UINotify::Instance(), nullptr) << "a short balance for a hat changes nothing and shows nothing";
        if (c.bought) {
            EXPECT_EQ(text(UIGetItem::Instance()->txtNumber), "+1");
            EXPECT_EQ(text(hatRow(c.hat - 1)->ui.txtAction), "Gỡ Xuống");
        }
        engine.scene().destroyAll();
        // Both records must go: hat 1, bought in the first case, would otherwise still be owned in
        // the second, which expects it not to be.
        for (const char* key : {"game_data", "hat_data"}) store->remove(key);
    }
}

TEST_F(HatShop, ChoosingAnOwnedHatShowsChooseWithoutAPriceAndWearsItForFree) {
    open();
    manager->unlockHat(1);
    // unlockHat() also puts the hat on. Taking it off leaves it owned but not worn, the state in
    // which the row opens the panel instead of removing the hat.
    manager->selectHat(0, true);
    setWallet(1000, 0);
    UIHat::show();
    engine.step();
    click(hatRow(0)->ui.btnAction);
    ShopPanel* const panel = UIHat::Instance()->shopPanel.get();
    EXPECT_EQ(text(panel->txtAction), "Chọn");
    EXPECT_EQ(text(panel->txtPrice), "");
    EXPECT_FALSE(shown(panel->icoPrice.get()));
    click(panel->btnAccept);
    EXPECT_EQ(manager->getUsingHat(), 1);
    EXPECT_EQ(manager->getItem("coin"), 1000);
}

TEST_F(HatShop, AnAcceptBuysOnceHoweverOftenTheDialogWasOpened) {
    open();
    setWallet(1000, 0);
    // Opens and closes the dialog three times before the one that buys. If each of the four
    // dialogs charged 50 coins on a single accept, 800 would be left instead of 950.
    for (int i = 0; i < 3; ++i) {
        UIHat::show();
        engine.step();
        UIHat::hide();
        engine.step();
    }
    UIHat::show();
    engine.step();
    click(hatRow(2)->ui.btnAction);  // hat 3: 50 coins
    click(UIHat::Instance()->shopPanel.get()->btnAccept);
    EXPECT_EQ(manager->getItem("coin"), 950) << "one purchase, by the one live dialog";
}

TEST_F(HatShop, TheDialogIsDestroyedOnCloseAndItsBackKeyReturnsToTheCharacters) {
    open();
    UIResShop::show();  // the way in: the characters, then their hats tab
    UIHat::show();
    engine.step();
    // The Ref does not keep the dialog alive: it reads null once the object is destroyed, which
    // the check after back() relies on.
    const engine::Ref<UIHat> first = UIHat::Instance();
    back();
    EXPECT_FALSE(first.get()) << "destroyed";
    EXPECT_TRUE(UIResShop::Instance());
    UIHat::show();
    engine.step();
    // The second way out, by the dialog's own button; it too must leave the character shop open.
    click(UIHat::Instance()->btnBack);
    engine.step();
    EXPECT_FALSE(UIHat::Instance());
    EXPECT_TRUE(UIResShop::Instance());
}

TEST_F(HatShop, ThePanelShowsPricesAndIconsByItsRules) {
    open();
    UIHat::show();
    engine.step();
    ShopPanel& panel = *UIHat::Instance()->shopPanel.get();
    // Taken from the panel itself, so the cases compare against its own sprites and not against
    // file names.
    const auto coin = panel.sprCoin;
    const auto gem = panel.sprGem;
    struct Case {
        int price;
        const char* unlock;
        const char* label;
        bool icon;
        std::shared_ptr<const engine::Sprite> sprite;  ///< nullptr: unchanged from the one before
        int read;
    };
    for (const Case& c : {Case{20, "gem", "20", true, gem, 20}, Case{30, "coin", "30", true, coin, 30},
                         Case{40, "", "40", true, coin, 40}, Case{0, "coin", "", false, nullptr, 0},
                         Case{-5, "gem", "", false, nullptr, 0}}) {
        SCOPED_TRACE(c.price);
        // Called directly, with no row pressed, so that any price and currency can be tried. An
        // empty currency text counts as coins; a price of 0 or below gives an empty label and no
        // icon, and -5 reads back as 0.
        panel.display(nullptr, "Mũ", "Mua", c.price, c.unlock);
        EXPECT_EQ(text(panel.txtPrice), c.label);
        EXPECT_EQ(panel.icoPrice.get()->gameObject().activeSelf(), c.icon);
        // Where no icon is expected the sprite is not compared.
        if (c.sprite) {
            EXPECT_EQ(panel.icoPrice.get()->sprite(), c.sprite);
        }
        EXPECT_EQ(text(panel.txtAction), "Mua");
        EXPECT_EQ(panel.getPrice(), c.read);
    }
    // Texts that are not wholly a number must read as 0: "12x" does not give 12, nor " 7" give 7.
    for (const char* unreadable : {"", "abc", "12x", " 7"}) {
        panel.txtPrice.get()->setText(unreadable);
        EXPECT_EQ(panel.getPrice(), 0) << "'" << unreadable << "'";
    }
}

TEST_F(HatShop, AFreeHatNotOwnedShowsBuyWithPriceZeroAndThePanelNoPrice) {
    open();
    UIHat::show();
    engine.step();
    ShopEquip* const row = hatRow(4);  // hat 5 costs 0
    ASSERT_TRUE(row);
    EXPECT_EQ(text(row->ui.txtAction), "Mua");
    // Row and panel treat a price of 0 differently: the row writes "0", while the panel hides its
    // price icon.
    EXPECT_EQ(text(row->ui.txtPrice), "0");
    click(row->ui.btnAction);
    ShopPanel* const panel = UIHat::Instance()->shopPanel.get();
    EXPECT_FALSE(shown(panel->icoPrice.get()));
    EXPECT_EQ(panel->getPrice(), 0);
}

TEST_F(HatShop, ThePetTabShowsTheComingSoonNoticeAndOpensNoDialog) {
    open();
    UIResShop::show();
    engine.step();
    const std::vector<std::string> before = uiManager->openDialogClasses();
    BtnShopTab* pet = nullptr;
    // Walks the whole tree under the shop, depth first. It is a std::function because a lambda
    // declared with auto cannot name itself in its own initialiser. The walk does not stop at a
    // match, so a later pet tab would replace an earlier one.
    std::function<void(engine::GameObject&)> find = [&](engine::GameObject& o) {
        if (auto* t = o.getComponent<BtnShopTab>(); t && t->tab == "pet") pet = t;
        for (int i = 0; i < o.transform().childCount(); ++i) find(o.transform().child(i).gameObject());
    };
    find(UIResShop::Instance()->gameObject());
    ASSERT_TRUE(pet);
    click(pet->btn);
    engine.step();
    ASSERT_TRUE(UINotify::Instance());
    EXPECT_EQ(text(UINotify::Instance()->txt), "Tính Năng Sắp Ra Mắt !");
    EXPECT_TRUE(UIResShop::Instance());
    EXPECT_FALSE(UIHat::Instance());
    // The notice itself counts as an open dialog, hence exactly one more than before the click.
    EXPECT_EQ(uiManager->openDialogClasses().size(), before.size() + 1);
}

}  // namespace
}  // namespace shop_test
