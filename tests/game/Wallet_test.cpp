// The wallet never leaves 0 .. 2^31-1: not by pickups, not by payments, not by a stored value.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "../TempFolder.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"
#include "game/Pickup.h"
#include "game/Wallet.h"
#include "io/XmlIO.h"

namespace {

// 2147483647, the largest value a stored count can hold.
constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();

// The amount to add is 64 bits wide while the balance is 32, so the table includes the extremes of
// the wider type, where a plain addition would overflow even in 64 bits. A negative balance is
// raised to 0 before adding: -5 and 3 give 3, not -2.
TEST(Wallet, AddsWithinZeroAndTheTop) {
    const struct {
        std::int32_t have;
        std::int64_t add;
        std::int32_t expected;
    } cases[] = {
        {10, 5, 15},
        {2147483600, 100, kTop},                     // a pickup at the top stays at the top
        {kTop, kTop, kTop},
        {kTop, std::numeric_limits<std::int64_t>::max(), kTop},
        {30, -100, 0},                               // paying more than the balance leaves 0
        {0, std::numeric_limits<std::int64_t>::min(), 0},
        {-5, 3, 3},                                  // a negative balance counts as 0
        {-5, 0, 0},
        {kTop, -1, kTop - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Wallet::sum(c.have, c.add), c.expected) << c.have << " + " << c.add;
}

// The one table of names that collect, getItem and the prices take.
TEST(Wallet, NamesStandForTheirCountsCurrenciesAndEffects) {
    using enum Pickup::Effect;
    // A row with known set to false must yield no pickup, and names are compared exactly, so
    // "Coin" is not "coin". Points and meters are counts but no currencies: they can be collected,
    // not paid with.
    const struct {
        const char* name;
        std::optional<Count> count;
        std::optional<Currency> currency;
        Pickup::Effect effect;
        bool known;
    } cases[] = {
        {"coin", Count::coin, Currency::coin, none, true},
        {"gem", Count::gem, Currency::gem, none, true},
        {"point", Count::point, std::nullopt, none, true},
        {"meter", Count::meter, std::nullopt, none, true},
        {"magnet", std::nullopt, std::nullopt, magnet, true},
        {"punch", std::nullopt, std::nullopt, punch, true},
        {"sneak", std::nullopt, std::nullopt, none, false},  // an item of its own rules, no pickup
        {"Coin", std::nullopt, std::nullopt, none, false},
        {"", std::nullopt, std::nullopt, none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Pickup> pickup = pickupNamed(c.name);
        ASSERT_EQ(pickup.has_value(), c.known);
        // Checked before the unknown names are skipped, so those must give neither a count nor a
        // currency.
        EXPECT_EQ(countNamed(c.name), c.count);
        EXPECT_EQ(currencyNamed(c.name), c.currency);
        if (!pickup) continue;
        EXPECT_EQ(pickup->count, c.count);
        EXPECT_EQ(pickup->effect, c.effect);
    }
}

// The wallet refers to the caller's optional record instead of copying it, so it can be made
// before the records are loaded. Until then additions are dropped and even a price of 0 is
// refused.
TEST(Wallet, WithoutARecordItHoldsNothingAndPaysNothing) {
    std::optional<GameData> record;
    Wallet wallet(record);
    wallet.add(Count::coin, 50);
    EXPECT_EQ(wallet.count(Count::coin), 0);
    EXPECT_FALSE(wallet.canPay(Currency::coin, 0));

    record.emplace();  // the records are read: the same wallet now keeps its counts there
    wallet.add(Count::coin, 50);
    wallet.add(Count::meter, 7);
    // 50 and not 100: the coins added while there was no record were not kept for later.
    EXPECT_EQ(record->coin, 50);
    EXPECT_EQ(record->meter, 7);
    // A balance equal to the price is enough.
    EXPECT_TRUE(wallet.canPay(Currency::coin, 50));
    EXPECT_FALSE(wallet.canPay(Currency::gem, 1));
    EXPECT_FALSE(wallet.canPay(Currency::coin, -1)) << "a negative price would pay the player";
}

// A game over a store of its own. The store is installed at construction, so a test can write a
// record first and have launch load it.
struct WalletOfAGame : ::testing::Test {
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(temp.path());
    std::optional<engine::Engine> engine;

    WalletOfAGame() { engine::SettingsStore::install(store.get()); }
    // The engine is destroyed while the store is still installed, and the store goes after it has
    // been uninstalled.
    ~WalletOfAGame() override {
        engine.reset();
        engine::SettingsStore::install(nullptr);
    }
    // The step is what loads the records, so anything written with SetPrefs must be in the store
    // before this call.
    GameMng& launch() {
        engine.emplace();
        GameMng& manager = engine->scene().createObject("game").addComponent<GameMng>();
        engine->step();
        return manager;
    }
};

TEST_F(WalletOfAGame, APickupOnAFullWalletStaysAtTheTopAndIsStoredSo) {
    GameData stored;
    // 47 below the top. One coin makes 2147483601, and the next 100 would pass the top by 54, so
    // the sum stops there.
    stored.coin = 2147483600;
    stored.gem = kTop;
    XmlIO::SetPrefs("game_data", stored);
    GameMng& manager = launch();
    manager.collect("coin", 1, false);
    manager.collect("coin", 100, true);
    manager.collect("gem", 1, true);
    EXPECT_EQ(manager.getItem("coin"), kTop);
    EXPECT_EQ(manager.getItem("gem"), kTop);
    EXPECT_EQ(XmlIO::GetPrefs<GameData>("game_data")->coin, kTop);

    // The full balance less itself is 0, and the coin taken after that leaves it at 0 rather than
    // -1.
    manager.collect("coin", -kTop, true);  // a payment of everything
    manager.collect("coin", -1, true);     // and one more
    EXPECT_EQ(manager.getItem("coin"), 0);
    EXPECT_EQ(XmlIO::GetPrefs<GameData>("game_data")->coin, 0);
}

TEST_F(WalletOfAGame, APurchaseNeverPaysThePlayer) {
    GameData stored;
    stored.coin = 100;
    XmlIO::SetPrefs("game_data", stored);
    GameMng& manager = launch();
    // Taking away a price of -50 would turn 100 coins into 150. The smallest 32-bit value is tried
    // as well because its negation does not fit in 32 bits.
    for (const int price : {-50, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_FALSE(manager.pay(Currency::coin, price)) << price;
        EXPECT_EQ(manager.getItem("coin"), 100) << price;
    }
    // The exact balance can be spent, and from the 0 that is left even a price of 1 is refused.
    EXPECT_TRUE(manager.pay(Currency::coin, 100));
    EXPECT_EQ(manager.getItem("coin"), 0);
    EXPECT_FALSE(manager.pay(Currency::coin, 1));
}

TEST_F(WalletOfAGame, StoredCountsOutsideTheRangeReadClamped) {
    GameData stored;
    stored.coin = -40;
    stored.gem = -1;
    stored.point = std::numeric_limits<std::int32_t>::min();
    // A count within the range is read unchanged beside the clamped ones.
    stored.meter = 1200;
    XmlIO::SetPrefs("game_data", stored);
    GameMng& manager = launch();
    EXPECT_EQ(manager.getItem("coin"), 0);
    EXPECT_EQ(manager.getItem("gem"), 0);
    EXPECT_EQ(manager.getItem("point"), 0);
    EXPECT_EQ(manager.getItem("meter"), 1200);
    // Had the stored -40 been kept, five coins would leave -35; counted from 0 they give 5.
    manager.collect("coin", 5, false);
    EXPECT_EQ(manager.getItem("coin"), 5) << "a negative wallet does not swallow a pickup";
}

}  // namespace
