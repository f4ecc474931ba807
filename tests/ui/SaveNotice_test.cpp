// The pause dialog is a save point, and a store that cannot be written is told to the player
// once, in the notice dialog, while the run goes on.
#include <fstream>
#include <optional>

#include "../DiskValue.h"
#include "../TempFolder.h"
#include "../WriteBlocker.h"
#include "RunScreenFixture.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "io/XmlIO.h"
#include "ui/screens/SaveNotice.h"
#include "ui/screens/UINotify.h"

namespace {

// Plays a run against a real settings store in a temporary folder and compares what reaches the
// disk with what the player is told. The constructor installs the store for the game code; the
// destructor uninstalls it before the members go, the store first and then its folder. A test
// calls start() for a running game that can show the notice, may collect coins, and taps the HUD's
// pause button, which saves and stops the runner.
struct SavesOfARun : run_screen_test::RunScreenFixture {
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(temp.path());

    SavesOfARun() { engine::SettingsStore::install(store.get()); }
    ~SavesOfARun() override { engine::SettingsStore::install(nullptr); }

    void start() {
        startRun();
        if (auto layout = screens.loadTemplate("ui/UINotify")) uiManager->dialogs.push_back(layout);
        uiManager->gameObject().addComponent<SaveNotice>();
    }
    /// The coins on the disk (the store keeps a failed write in memory and reads it back).
    int storedCoins() const {
        const std::optional<std::string> text = diskValue(store->file(), "game_data");
        // -1 means nothing is stored under the key, so it cannot be mistaken for a stored count of
        // 0.
        return text ? fromXml<GameData>(*text).coin : -1;
    }
    std::string notice() const {
        const UINotify* const live = UINotify::Instance();
        return live && live->gameObject().activeInHierarchy() && live->txt ? live->txt->text() : "";
    }
};

TEST_F(SavesOfARun, OpeningThePauseDialogStoresTheRunsPickups) {
    start();
    manager->collect("coin", 12, false);
    engine.step();
    // A pickup collected with false has not reached the disk yet, so the 12 found below can come
    // only from opening the pause.
    ASSERT_NE(storedCoins(), 12);
    tap(centreOf(UIPlay::Instance()->btnPause->gameObject()));
    ASSERT_NE(UIPause::Instance(), nullptr);
    EXPECT_EQ(storedCoins(), 12);
}

TEST_F(SavesOfARun, AStoreThatCannotBeWrittenIsToldOnceInVietnameseWhenTheRunnerStops) {
    start();
    {
        WriteBlocker blocker(store->file());
        ASSERT_TRUE(blocker.locked());
        manager->collect("coin", 3, true);
        frames(3);
        EXPECT_EQ(notice(), "") << "not while the runner runs: the notice would take the jumps";

        tap(centreOf(UIPlay::Instance()->btnPause->gameObject()));  // saves, and fails again
        ASSERT_NE(UIPause::Instance(), nullptr);
        engine.step();
        EXPECT_EQ(notice(), UINotify::kSaveFailed);
        EXPECT_EQ(notice(), "Không thể lưu tiến trình!\nTiến trình vẫn được giữ lại\nvà sẽ được lưu khi có thể.");
        ASSERT_NE(UINotify::Instance(), nullptr);
        // Closed first, or notice() would still return the old text and the check below could not
        // tell a repeat from a leftover.
        UINotify::Instance()->btnClose->click();
        engine.step();
        manager->collect("coin", 3, true);  // fails again: the player already knows
        engine.step();
        EXPECT_EQ(notice(), "");
    }
    // Both pickups of 3 count in memory though neither was written: 3 + 3 = 6, which the save
    // point below then stores.
    EXPECT_EQ(manager->getItem("coin"), 6);
    manager->savePoint();
    EXPECT_EQ(storedCoins(), 6) << "saved once the store takes writes again";
}

TEST_F(SavesOfARun, AStoreRestoredFromItsLastGoodCopyIsToldOnceAtTheStart) {
    const TempFolder damaged;
    {
        auto older = engine::SettingsStore::open(damaged.path());
        ASSERT_TRUE(older->set("game_data", "<GameData><tutorial>done</tutorial><coin>44402</coin></GameData>"));
        ASSERT_TRUE(older->set("hat_data", "<EquiptData><equips><int>0</int></equips><equip>0</equip></EquiptData>"));
    }  // the close writes the last good copy
    {
        // Opening with in as well as out keeps the file's contents, where out alone would empty
        // it; only 400 bytes from offset 4096 change.
        std::fstream file(damaged / "settings.db", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        for (int i = 0; i < 400; ++i) file.put(static_cast<char>(i * 97 + 13));
    }
    store = engine::SettingsStore::open(damaged.path());
    ASSERT_TRUE(store && store->recovery());
    // The assignment above destroyed the store that the constructor installed, so the new one must
    // be installed before start() runs code that uses it.
    engine::SettingsStore::install(store.get());
    start();
    tap(centreOf(UIPlay::Instance()->btnPause->gameObject()));  // the notice waits for the runner to stop
    engine.step();
    EXPECT_EQ(notice(), UINotify::storeRestoredText(2, 0));
    EXPECT_NE(notice().find("Đã khôi phục 2 mục"), std::string::npos) << notice();
    UINotify::Instance()->btnClose->click();
    frames(3);
    EXPECT_EQ(notice(), "") << "once";
}

}  // namespace
