/*
 * Checks how the game manager loads, changes and saves its records: wallet, hats, characters,
 * tutorial flag, vehicles and sign-in data. A test may first put records into the store, then
 * launches the game, which loads them on its first frame, and compares what the manager answers
 * with what the store holds. The two differ on purpose in many places, since a change stays in
 * memory until something saves it. Launching again over the same store stands for a restart; it
 * replaces the engine, so a manager reference from an earlier launch must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "StoredGameFixture.h"
#include "core/Eventon.h"
#include "engine/core/Log.h"
#include "engine/crypto/SecretBox.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"
#include "game/Pickup.h"
#include "io/XmlIO.h"

namespace {

using engine::reflect::fieldsEqual;

// Counts the equip events and ignores what they carry.
struct EquipListener {
    int count = 0;
    void on(const ShopEquipUsingEvent&) { ++count; }
};

/// A game manager over a store of its own; records are loaded on the first frame.
struct Progress : StoredGame {
    EquipListener equips;

    Progress() {
        // Subscribed before the first launch, so an event published while the game starts would be
        // counted too.
        Eventon<ShopEquipUsingEvent>::subscribe(Eventon<ShopEquipUsingEvent>::Delegate::of<&EquipListener::on>(&equips));
    }
    ~Progress() override {
        // The delegate is built again from the same method and object so that it matches the one
        // subscribed. Left in place, it would let a later test's event reach a listener that is
        // gone.
        Eventon<ShopEquipUsingEvent>::unsubscribe(Eventon<ShopEquipUsingEvent>::Delegate::of<&EquipListener::on>(&equips));
    }
    // Reads the store, not the manager, so it shows what a restart would find. It is empty while
    // nothing has been saved.
    std::optional<GameData> storedGame() { return XmlIO::GetPrefs<GameData>("game_data"); }
};

TEST_F(Progress, AFirstLaunchHasTheDefaultRecords) {
    const GameMng& m = launch();
    ASSERT_TRUE(m.getGameData());
    EXPECT_TRUE(fieldsEqual(*m.getGameData(), GameData{}));
    EXPECT_EQ(m.getTutorial(), "jump");
    EXPECT_EQ(m.getUsingPlayer(), 0);
    EXPECT_TRUE(m.isHat(0));
    EXPECT_EQ(m.getUsingHat(), 0);
    EXPECT_FALSE(m.getSignToken());
    EXPECT_FALSE(m.getUserId());
    ASSERT_TRUE(m.getVehicleData());
    // The vehicle record exists, but its list is absent, which is not the same as an empty list.
    EXPECT_FALSE(m.getVehicleData()->items);
    EXPECT_FALSE(store->has("game_data")) << "loading writes nothing";
}

TEST_F(Progress, StoredRecordsReplaceTheDefaultsWhole) {
    GameData game;
    // The default list holds character 0, so a load that merged instead of replacing would give
    // two entries here.
    game.players = {3};
    game.coin = 40;
    game.tutorial = "done";
    game.player = 3;
    XmlIO::SetPrefs("game_data", game);
    XmlIO::SetPrefs("hat_data", EquiptData{{0, 4}, 4});
    const GameMng& m = launch();
    EXPECT_TRUE(fieldsEqual(*m.getGameData(), game)) << "players is exactly the stored list";
    EXPECT_EQ(m.getUsingHat(), 4);
}

TEST_F(Progress, TheWalletAddsAndSavesOnlyWhenAsked) {
    GameMng& m = launch();
    const struct {
        const char* item;
        int number;
        bool answer;
    } table[] = {{"coin", 5, true}, {"gem", 2, true}, {"point", 7, true}, {"meter", 30, true},
                 {"coin", -3, true}, {"hat", 1, false}, {"", 1, false}};
    for (const auto& row : table) EXPECT_EQ(m.collect(row.item, row.number, false), row.answer) << row.item;
    // 5 - 3 = 2: a negative number takes away, and the refused rows have changed nothing.
    EXPECT_EQ(m.getItem("coin"), 2);
    EXPECT_EQ(m.getItem("gem"), 2);
    EXPECT_EQ(m.getItem("point"), 7);
    EXPECT_EQ(m.getItem("meter"), 30);
    EXPECT_EQ(m.getItem("hat"), 0);
    EXPECT_EQ(m.getItem(""), 0);
    EXPECT_FALSE(store->has("game_data")) << "nothing saved without isSave";

    // False although saving was asked for: a magnet adds to no count.
    EXPECT_FALSE(m.collect("magnet", 1, true));
    EXPECT_FALSE(store->has("game_data")) << "a magnet never saves";

    // Also answers false, yet it saves, so the answer does not tell whether the record was
    // written. The whole record goes out, including the 2 coins collected earlier without a save.
    EXPECT_FALSE(m.collect("punch", 1, true));
    ASSERT_TRUE(storedGame()) << "a punch saves";
    EXPECT_EQ(storedGame()->coin, 2);

    // Adding 0 with isSave is the way to save without changing a count.
    EXPECT_TRUE(m.collect("coin", 0, true));
    EXPECT_TRUE(fieldsEqual(*storedGame(), *m.getGameData()));
}

TEST_F(Progress, HatsAreOwnedWornAndSaved) {
    GameMng& m = launch();
    EXPECT_FALSE(m.selectHat(2, true)) << "not owned";
    EXPECT_EQ(m.getUsingHat(), 0);
    EXPECT_EQ(equips.count, 0);

    // A hat already owned is refused before it is worn, so no event goes out.
    EXPECT_FALSE(m.unlockHat(0)) << "already owned";
    EXPECT_EQ(equips.count, 0);

    // Unlocking does three things at once: the hat is owned, worn and saved.
    EXPECT_TRUE(m.unlockHat(2));
    EXPECT_TRUE(m.isHat(2));
    EXPECT_EQ(m.getUsingHat(), 2);
    EXPECT_EQ(equips.count, 2) << "published by the select and once more by the unlock";
    const auto stored = XmlIO::GetPrefs<EquiptData>("hat_data");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(fieldsEqual(*stored, EquiptData{{0, 2}, 2}));

    // Hat 0 is worn in memory only; the stored record still names hat 2.
    EXPECT_TRUE(m.selectHat(0, false));
    EXPECT_EQ(XmlIO::GetPrefs<EquiptData>("hat_data")->equip, 2) << "not saved without isSave";
}

TEST_F(Progress, CharactersAreAddedOnceAndSaved) {
    GameMng& m = launch();
    // Selecting a character also adds it to the owned ones when it is missing. The second 3 and
    // the 0, owned from the start, add nothing, so the list is 0, 3 in the order they were gained,
    // and the last one selected is in use.
    m.selectPlayer(3);
    m.selectPlayer(3);
    m.selectPlayer(0);
    EXPECT_EQ(m.getGameData()->players, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(m.getUsingPlayer(), 0);
    EXPECT_TRUE(m.isPlayer(3));
    EXPECT_FALSE(m.isPlayer(5));
    EXPECT_EQ(storedGame()->players, (std::vector<std::int32_t>{0, 3}));
}

TEST_F(Progress, AStoredEmptyTutorialFlagReadsAsANewRecordsFlag) {
    GameData game;
    game.coin = 40;
    game.tutorial = "";
    XmlIO::SetPrefs("game_data", game);
    const GameMng& m = launch();
    EXPECT_EQ(m.getTutorial(), GameData{}.tutorial) << "with no flag at all no game would start";
    EXPECT_EQ(m.getItem("coin"), 40) << "the rest of the record stays";
}

TEST_F(Progress, TutorialFlagAndVehicles) {
    GameMng& m = launch();
    // An empty flag is refused and gives back nothing; an accepted one is given back as it was
    // set.
    EXPECT_FALSE(m.setTutorial(""));
    EXPECT_EQ(m.setTutorial("rush"), "rush");
    EXPECT_EQ(m.getTutorial(), "rush");
    EXPECT_FALSE(store->has("game_data")) << "the flag waits for the next save";

    LimitData held;
    held.items = std::vector<std::int32_t>{1, 2};
    m.addVehicle(held, false);
    EXPECT_EQ(m.getVehicleData()->items, held.items);
    EXPECT_FALSE(store->has("vehicle_data")) << "saved only when asked";
}

TEST_F(Progress, VehicleCountsSurviveARestartAndAreSpentLowestFirst) {
    GameMng& first = launch();
    EXPECT_EQ(first.spendVehicle(), -1) << "nothing held";
    LimitData held;
    // The index is the vehicle and the value the units held: none of vehicle 0, two of vehicle 1,
    // one of vehicle 2.
    held.items = std::vector<std::int32_t>{0, 2, 1};
    first.addVehicle(held, true);

    GameMng& second = launch();
    ASSERT_TRUE(second.getVehicleData() && second.getVehicleData()->items);
    EXPECT_EQ(*second.getVehicleData()->items, (std::vector<std::int32_t>{0, 2, 1}));
    // Vehicle 0 has no units and is passed over. Vehicle 1 is spent until it is empty, then
    // vehicle 2, and -1 says that nothing is left.
    EXPECT_EQ(second.spendVehicle(), 1);
    EXPECT_EQ(second.spendVehicle(), 1);
    EXPECT_EQ(second.spendVehicle(), 2);
    EXPECT_EQ(second.spendVehicle(), -1);

    GameMng& third = launch();
    // Used-up vehicles stay in the list as zeros, so the indexes keep their meaning.
    EXPECT_EQ(*third.getVehicleData()->items, (std::vector<std::int32_t>{0, 0, 0})) << "spending is saved";
}

TEST_F(Progress, APriceIsPaidOnlyFromABalanceThatHoldsIt) {
    struct Case {
        const char* currency;
        int balance;
        int price;
        bool paid;
        int left;
    };
    // Each currency is tried at exactly the price and one below it. A price of 0 on an empty
    // balance counts as paid and is saved like any other.
    for (const Case c : {Case{"coin", 200, 200, true, 0}, Case{"coin", 199, 200, false, 199},
                         Case{"gem", 20, 20, true, 0}, Case{"gem", 19, 20, false, 19},
                         Case{"coin", 0, 0, true, 0}, Case{"point", 500, 10, false, 500}}) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.balance) + " for " + std::to_string(c.price));
        GameMng& m = launch();
        // Collects the difference to what is held, which brings the count to exactly the balance
        // of the row.
        m.collect(c.currency, c.balance - m.getItem(c.currency), false);
        const std::optional<Currency> currency = currencyNamed(c.currency);  // "point" is none
        // For "point" the currency is empty and pay is not called at all.
        EXPECT_EQ(currency && m.pay(*currency, c.price), c.paid);
        EXPECT_EQ(m.getItem(c.currency), c.left);
        EXPECT_EQ(store->has("game_data"), c.paid) << "a payment saves; a refusal changes nothing";
        // The next row launches over the same store, so a record left here would be loaded there
        // and would make its check for a save meaningless.
        store->remove("game_data");
    }
}

TEST_F(Progress, SignDataIsStoredSealedAndReadBackOnTheNextLaunch) {
    // Captures from before the first launch, so the last check covers signing in, reading back and
    // signing out.
    engine::CapturedLog log;
    {
        GameMng& m = launch();
        m.signIn("", "user-1");
        EXPECT_FALSE(store->has("sign_data")) << "an empty token stores nothing";
        m.signIn("tok-secret-42", "user-77");
        EXPECT_EQ(m.getSignToken(), "tok-secret-42");
        EXPECT_EQ(m.getUserId(), "user-77");
    }
    const std::string stored = *store->get("sign_data");
    // Read straight from the store: the value is in sealed form, and neither the token nor the
    // user id can be found in its text.
    EXPECT_TRUE(engine::crypto::SecretBox::isSealed(stored));
    EXPECT_EQ(stored.find("tok-secret-42"), std::string::npos);
    EXPECT_EQ(stored.find("user-77"), std::string::npos);

    GameMng& again = launch();
    EXPECT_EQ(again.getSignToken(), "tok-secret-42");
    again.signOut();
    EXPECT_FALSE(again.getSignToken());
    GameMng& third = launch();
    EXPECT_FALSE(third.getSignToken()) << "signing out stores a record with both fields absent";
    EXPECT_FALSE(third.getUserId());
    EXPECT_FALSE(log.contains("tok-secret-42"));
}

TEST_F(Progress, APlainSignRecordIsMigratedToTheSealedForm) {
    SignData plain;
    plain.signToken = "tok-plain-1";
    plain.userId = "u-5";
    // SetPrefs writes the record as plain text. The launch alone must read it and store it again
    // sealed; no sign-in follows.
    XmlIO::SetPrefs("sign_data", plain);
    GameMng& m = launch();
    EXPECT_EQ(m.getSignToken(), "tok-plain-1");
    EXPECT_TRUE(engine::crypto::SecretBox::isSealed(*store->get("sign_data")));
    EXPECT_EQ(store->get("sign_data")->find("tok-plain-1"), std::string::npos);
}

TEST_F(Progress, ADamagedRecordIsKeptAsideAndTheDefaultUsed) {
    // Two kinds of damage: this text lacks its closing tag, while the hat record is well formed
    // but has a word where a number belongs.
    store->set("game_data", "<GameData><coin>99</coin>");
    store->set("hat_data", "<EquiptData><equip>many</equip></EquiptData>");
    engine::CapturedLog log;
    GameMng& m = launch();
    EXPECT_TRUE(fieldsEqual(*m.getGameData(), GameData{}));
    EXPECT_TRUE(fieldsEqual(*m.getHatData(), EquiptData{}));
    EXPECT_EQ(store->get("game_data.damaged"), "<GameData><coin>99</coin>");
    EXPECT_EQ(store->get("hat_data.damaged"), "<EquiptData><equip>many</equip></EquiptData>");
    // The log names the key of the damaged record but does not show its contents.
    EXPECT_TRUE(log.contains("\"game_data\""));
    EXPECT_FALSE(log.contains("<coin>"));

    m.collect("coin", 1, true);
    // Counted from the default record: 1, not the 100 that the damaged text's 99 coins would have
    // given.
    EXPECT_EQ(storedGame()->coin, 1);
    EXPECT_EQ(store->get("game_data.damaged"), "<GameData><coin>99</coin>") << "the save leaves the kept copy";
}

}  // namespace
