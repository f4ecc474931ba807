// The game record reaches the store at every save point, and a store that fails costs nothing
// but a notice: progress stays in memory and the next save point tries again.
#include <gtest/gtest.h>

#include "../DiskValue.h"
#include "../TempFolder.h"
#include "../WriteBlocker.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"
#include "game/SaveKeeper.h"
#include "io/XmlIO.h"

namespace {

struct SavePoints : ::testing::Test {
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(temp.path());
    engine::Input input{960, 540};
    engine::Engine engine;
    GameMng* manager = nullptr;

    SavePoints() {
        engine::SettingsStore::install(store.get());
        engine.addService(input);
        manager = &engine.scene().createObject("game").addComponent<GameMng>();
        engine.step();
    }
    ~SavePoints() override {
        engine.removeService(input);
        engine::SettingsStore::install(nullptr);
    }
    /// The coins on the disk (the store keeps a failed write in memory and reads it back).
    int storedCoins() const {
        const std::optional<std::string> text = diskValue(store->file(), "game_data");
        return text ? fromXml<GameData>(*text).coin : -1;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
};

TEST_F(SavePoints, EveryTenSecondsOfPlayWhatChangedIsStored) {
    manager->collect("coin", 30, false);  // a pickup saves nothing by itself
    frames(1);
    EXPECT_EQ(storedCoins(), -1);
    // At 60 frames a second ten seconds are 600 frames. The constructor ran one and the line above
    // another, so 597 more make 599, one short; the next two make 601 and cross the mark.
    frames(static_cast<int>(SaveKeeper::kInterval * 60) - 3);
    EXPECT_EQ(storedCoins(), -1) << "not yet ten seconds";
    frames(2);
    EXPECT_EQ(storedCoins(), 30);
}

TEST_F(SavePoints, LeavingTheGameStoresWhatChanged) {
    const struct {
        const char* how;
        void (engine::Input::*ask)();
    } cases[] = {{"sent away", &engine::Input::injectSentAway}, {"quit", &engine::Input::injectQuit}};
    int coins = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        manager->collect("coin", 7, false);
        coins += 7;
        frames(1);
        // Shows the pickup is still unsaved before the game is left: the store reads -1 against 7
        // in the first round and 7 against 14 in the second.
        ASSERT_NE(storedCoins(), coins);
        (input.*c.ask)();
        // The request is answered within one frame, so the save has to happen in this very step.
        engine.step();
        EXPECT_EQ(storedCoins(), coins);
    }
}

TEST_F(SavePoints, AFailingStoreTellsOnceKeepsTheProgressAndRetries) {
    manager->collect("coin", 40, true);
    ASSERT_EQ(storedCoins(), 40);
    EXPECT_FALSE(manager->takeSaveNotice());
    {
        // The blocker lives to the end of this block, so the saves inside it fail and the one
        // after it can go through.
        WriteBlocker blocker(store->file());
        ASSERT_TRUE(blocker.locked());
        manager->collect("coin", 10, true);
        EXPECT_TRUE(manager->takeSaveNotice()) << "the player is told";
        EXPECT_FALSE(manager->takeSaveNotice()) << "once";
        manager->collect("coin", 5, true);  // tried again, and fails again: no second notice
        EXPECT_FALSE(manager->takeSaveNotice());
        EXPECT_EQ(manager->getItem("coin"), 55) << "the progress stays in memory";
    }
    EXPECT_EQ(storedCoins(), 40);
    manager->savePoint();  // nothing new was collected, yet the failed save is tried again
    EXPECT_EQ(storedCoins(), 55);

    {
        // The save that went through in between rearms the notice.
        WriteBlocker blocker(store->file());
        ASSERT_TRUE(blocker.locked());
        manager->collect("coin", 1, true);
        EXPECT_TRUE(manager->takeSaveNotice()) << "a failure after a success tells again";
    }
}

}  // namespace
