/*
 * Presses the buttons of the character shop and the hat dialog, then checks both what the widgets
 * show and what the game manager holds. Each test calls open() first, sets ownership or coins
 * through the manager where it needs them, then shows a dialog and steps a frame before reading
 * its widgets. Purchases are judged by the manager's ownership, chosen character and balance.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "ui/screens/UINotify.h"
#include "meta/PlayerUI.h"

namespace shop_test {
namespace {

struct CharacterShop : ShopFixture {
    // An empty slot gives an empty name, so a missing character fails the comparison with a
    // readable message instead of dereferencing null.
    static std::string nameIn(const engine::Ref<engine::Transform>& slot) {
        return slot.get() ? slot.get()->gameObject().name() : "";
    }
    // Dereferences the live instance, so it may be called only once UIResShop::show() has opened
    // the dialog.
    UIResShop& shop() { return *UIResShop::Instance(); }
};

TEST_F(CharacterShop, TheCarouselIsARingOfTheThreeCharactersAndTurns) {
    open();
    UIResShop::show();
    engine.step();
    EXPECT_EQ(nameIn(shop().owner.current), "runner_ui");
    EXPECT_EQ(nameIn(shop().owner.back), "khoa_ui") << "left of character 0 is character 2";
    EXPECT_EQ(nameIn(shop().owner.next), "minh_ui");
    // btnBack raises the index and btnNext lowers it, both round the ring of three: back takes 0
    // to 1, then two presses of next go from 1 to 0 to 2.
    click(shop().btnBack);
    EXPECT_EQ(shop().middleCharacter(), 1) << "back brings character 1 to the middle";
    EXPECT_EQ(nameIn(shop().owner.back), "runner_ui");
    EXPECT_EQ(nameIn(shop().owner.next), "khoa_ui");
    click(shop().btnNext);
    click(shop().btnNext);
    EXPECT_EQ(shop().middleCharacter(), 2);
    // The middle one slides home and shows at full size; the others are hidden.
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_TRUE(shop().owner.current.get()->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(shop().owner.current.get()->localScale().x, 1.0f);
    EXPECT_FALSE(shop().owner.back.get()->gameObject().activeSelf());
}

TEST_F(CharacterShop, TheSelectButtonHasThreeLooks) {
    open();
    // Choosing 1 first makes it owned; choosing 0 afterwards takes it out of use without giving it
    // up.
    manager->selectPlayer(1);
    manager->selectPlayer(0);  // 1 owned, 0 in use, 2 locked
    UIResShop::show();
    engine.step();
    struct Case {
        int character;
        bool button;
        bool inUse;
        bool lock;
        const char* price;
    };
    for (const Case c : {Case{0, false, true, false, ""}, Case{1, true, false, false, ""}, Case{2, true, false, true, "300"}}) {
        // Presses next until the wanted character is in the middle: no press for 0, then two for 1
        // (0, 2, 1) and two for 2 (1, 0, 2). An index outside the ring would make this loop
        // endless.
        SCOPED_TRACE(c.character);
        while (shop().middleCharacter() != c.character) click(shop().btnNext);
        EXPECT_EQ(shown(shop().btnSelect.get()), c.button);
        EXPECT_EQ(shown(shop().icoSelect.get()), c.inUse);
        EXPECT_EQ(shown(shop().icoLock.get()), c.lock);
        EXPECT_EQ(shown(shop().icoPrice.get()), c.lock);
        EXPECT_EQ(text(shop().txtPrice), c.price);
        // The character in use has no button, so sprite and caption are checked only for the other
        // two.
        if (c.button) {
            const auto* image = shop().btnSelect.get()->gameObject().getComponent<engine::ui::Image>();
            EXPECT_EQ(image->sprite(), c.lock ? shop().sprBtnUnlock : shop().sprBtnSelect);
            EXPECT_EQ(text(shop().txtSelect), c.lock ? "Mua" : "Chọn");
        }
    }
    EXPECT_EQ(text(shop().txtName), "KHOA");
}

TEST_F(CharacterShop, BuyingChargesThePriceInCoinsChoosingAnOwnedOneIsFree) {
    struct Case {
        int coins;
        bool bought;
        int left;
    };
    // The price is 300: an exact balance buys and leaves 0, one coin less buys nothing and keeps
    // all 299.
    for (const Case c : {Case{300, true, 0}, Case{299, false, 299}}) {
        SCOPED_TRACE(c.coins);
        open();
        setWallet(c.coins, 0);
        UIResShop::show();
        engine.step();
        click(shop().btnBack);
        click(shop().btnBack);  // character 2, 300 coins
        ASSERT_EQ(shop().middleCharacter(), 2);
        click(shop().btnSelect);
        EXPECT_EQ(manager->isPlayer(2), c.bought);
        EXPECT_EQ(manager->getUsingPlayer(), c.bought ? 2 : 0);
        EXPECT_EQ(manager->getItem("coin"), c.left);
        EXPECT_EQ(UINotify::Instance(), nullptr) << "a short balance for a character changes nothing and shows nothing";
        if (c.bought) {
            EXPECT_FALSE(shown(shop().btnSelect.get()));
            EXPECT_TRUE(shown(shop().icoSelect.get()));
            // Back to the first character, owned from the start: free.
            click(shop().btnNext);
            click(shop().btnNext);
            ASSERT_EQ(shop().middleCharacter(), 0);
            click(shop().btnSelect);
            EXPECT_EQ(manager->getUsingPlayer(), 0);
            EXPECT_EQ(manager->getItem("coin"), 0);
        }
        // Scene and stored record are both cleared, so the character bought with 300 coins is not
        // already owned in the 299 case.
        engine.scene().destroyAll();
        store->remove("game_data");
    }
}

TEST_F(CharacterShop, ThePreviewWearsTheWornHat) {
    open();
    hats->equips[1].spr = screens.assets().load<engine::Sprite>("sprites/hats/cap.svg");
    // Without this check a failed load would let the later comparison pass as null against null.
    ASSERT_TRUE(hats->equips[1].spr);
    manager->unlockHat(1);
    UIResShop::show();
    engine.step();
    const auto* const picture = shop().owner.current.get()->gameObject().getComponent<PlayerUI>();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->hat.get()->sprite(), hats->equips[1].spr);
    EXPECT_FLOAT_EQ(picture->hat.get()->color().a, 1.0f);
}

// The hat dialog's preview follows the worn hat while it is open: bought, taken off, put on.
TEST_F(CharacterShop, TheHatDialogsPreviewWearsTheHatJustBoughtOrTakenOff) {
    open();
    hats->equips[1].spr = screens.assets().load<engine::Sprite>("sprites/hats/cap.svg");
    setWallet(1000, 0);
    UIHat::show();
    engine.step();
    std::vector<PlayerUI*> previews = engine.scene().findAll<PlayerUI>();
    ASSERT_EQ(previews.size(), 1u);
    // The same image is watched through the whole test; the reference is good only while this
    // dialog stays open.
    const engine::ui::Image& worn = *previews[0]->hat.get();
    EXPECT_FLOAT_EQ(worn.color().a, 0.0f) << "no hat yet";
    click(hatRow(0)->ui.btnAction);
    click(UIHat::Instance()->shopPanel.get()->btnAccept);
    ASSERT_TRUE(manager->isHat(1));
    EXPECT_EQ(worn.sprite(), hats->equips[1].spr) << "the hat just bought";
    EXPECT_FLOAT_EQ(worn.color().a, 1.0f);
    click(hatRow(0)->ui.btnAction);  // the worn hat's row takes it off
    EXPECT_EQ(manager->getUsingHat(), 0);
    EXPECT_FLOAT_EQ(worn.color().a, 0.0f) << "taken off";
    // An owned hat goes through the panel again, unlike taking it off, which needed a single
    // click.
    click(hatRow(0)->ui.btnAction);
    click(UIHat::Instance()->shopPanel.get()->btnAccept);
    EXPECT_EQ(manager->getUsingHat(), 1);
    EXPECT_FLOAT_EQ(worn.color().a, 1.0f) << "put on again";
}

}  // namespace
}  // namespace shop_test
