// The wallet never leaves 0 .. 2^31-1: not by pickups, not by payments, not by a stored value.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "../TempFolder.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"
#include "game/Wallet.h"
#include "io/XmlIO.h"

namespace {

// 2147483647, the largest value a 32-bit signed count can hold.
constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();

// The amount is 64 bits wide, and the rows go to both its ends: the top plus the largest 64-bit
// value wouldn't fit in 64 bits either, so a plain sum clamped afterwards is not enough. The
// balance is brought into range before adding: -5 plus 3 gives 3, not -2 raised to 0.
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
    for (const auto& c : cases) EXPECT_EQ(wallet::add(c.have, c.add), c.expected) << c.have << " + " << c.add;
}

// The engine is optional so that a test can put a record into the store before the game starts.
// The destructor ends the game while the store is still installed, then uninstalls the store
// before the member that owns it is destroyed.
struct WalletOfAGame : ::testing::Test {
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(temp.path());
    std::optional<engine::Engine> engine;

    WalletOfAGame() { engine::SettingsStore::install(store.get()); }
    ~WalletOfAGame() override {
        engine.reset();
        engine::SettingsStore::install(nullptr);
    }
    // Call it after the record is stored: the manager reads its records on the first frame, which
    // is the step run here.
    GameMng& launch() {
        engine.emplace();
        GameMng& manager = engine->scene().createObject("game").addComponent<GameMng>();
        engine->step();
        return manager;
    }
};

TEST_F(WalletOfAGame, APickupOnAFullWalletStaysAtTheTopAndIsStoredSo) {
    GameData stored;
    // 47 below the top: the first coin still fits and gives 2147483601, and the hundred that
    // follow would go past it.
    stored.coin = 2147483600;
    stored.gem = kTop;
    XmlIO::SetPrefs("game_data", stored);
    GameMng& manager = launch();
    // Not saved by itself; the next pickup, which does save, stores both.
    manager.collect("coin", 1, false);
    manager.collect("coin", 100, true);
    manager.collect("gem", 1, true);
    EXPECT_EQ(manager.getItem("coin"), kTop);
    EXPECT_EQ(manager.getItem("gem"), kTop);
    EXPECT_EQ(XmlIO::GetPrefs<GameData>("game_data")->coin, kTop);

    // The smallest payment that empties a full wallet: the balance lands exactly on 0, so the one
    // after it tests the lower bound.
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
    // Taking away -50 would add 50 coins. The smallest 32-bit number is here as well because it
    // has no positive counterpart in 32 bits, so turning its sign would overflow.
    for (const int price : {-50, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_FALSE(manager.pay("coin", price)) << price;
        EXPECT_EQ(manager.getItem("coin"), 100) << price;
    }
    // A price equal to the balance is accepted and leaves 0, after which even a price of 1 is
    // refused.
    EXPECT_TRUE(manager.pay("coin", 100));
    EXPECT_EQ(manager.getItem("coin"), 0);
    EXPECT_FALSE(manager.pay("coin", 1));
}

TEST_F(WalletOfAGame, StoredCountsOutsideTheRangeReadClamped) {
    GameData stored;
    stored.coin = -40;
    stored.gem = -1;
    stored.point = std::numeric_limits<std::int32_t>::min();
    // The one count within the range, which has to come through unchanged.
    stored.meter = 1200;
    XmlIO::SetPrefs("game_data", stored);
    GameMng& manager = launch();
    EXPECT_EQ(manager.getItem("coin"), 0);
    EXPECT_EQ(manager.getItem("gem"), 0);
    EXPECT_EQ(manager.getItem("point"), 0);
    EXPECT_EQ(manager.getItem("meter"), 1200);
    // Were the -40 kept in memory, this pickup would give -35, or 0 once clamped, and the five
    // coins would be lost.
    manager.collect("coin", 5, false);
    EXPECT_EQ(manager.getItem("coin"), 5) << "a negative wallet does not swallow a pickup";
}

}  // namespace
