// The pause dialog is a save point, and a store that cannot be written is told to the player
// once, in the notice dialog, while the run goes on.
#include <optional>

#include "../TempFolder.h"
#include "../WriteBlocker.h"
#include "RunScreenFixture.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "io/XmlIO.h"
#include "ui/screens/SaveNotice.h"
#include "ui/screens/UINotify.h"

namespace {

// Each test gets a store in its own temporary folder, declared after the folder so that it is
// destroyed before it. A test first calls start(), changes coins through the run's manager, then
// compares storedCoins(), read back from the store, with the manager's count in memory.
struct SavesOfARun : run_screen_test::RunScreenFixture {
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(temp.path());

    SavesOfARun() { engine::SettingsStore::install(store.get()); }
    // This body runs before the members are destroyed, so the installed pointer is cleared while
    // the store still exists.
    ~SavesOfARun() override { engine::SettingsStore::install(nullptr); }

    void start() {
        startRun();
        if (auto layout = screens.loadTemplate("ui/UINotify")) uiManager->dialogs.push_back(layout);
        uiManager->gameObject().addComponent<SaveNotice>();
    }
    // -1 means that no record was read, which keeps it apart from a stored count of 0.
    int storedCoins() const {
        const std::optional<GameData> stored = XmlIO::GetPrefs<GameData>("game_data");
        return stored ? stored->coin : -1;
    }
    // An empty result covers a notice that was never opened, one already closed and one that is
    // inactive.
    std::string notice() const {
        const UINotify* const live = UINotify::Instance();
        return live && live->gameObject().activeInHierarchy() && live->txt ? live->txt->text() : "";
    }
};

TEST_F(SavesOfARun, OpeningThePauseDialogStoresTheRunsPickups) {
    start();
    manager->collect("coin", 12, false);
    engine.step();
    // The pickup is still unsaved here, so the 12 found after the tap must come from opening the
    // pause.
    ASSERT_NE(storedCoins(), 12);
    tap(centreOf(UIPlay::Instance()->btnPause->gameObject()));
    ASSERT_NE(UIPause::Instance(), nullptr);
    EXPECT_EQ(storedCoins(), 12);
}

TEST_F(SavesOfARun, AStoreThatCannotBeWrittenIsToldOnceInVietnameseWhenTheRunnerStops) {
    start();
    {
        // Writes fail until the blocker leaves this scope.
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
        // Closing the first notice makes the later empty text prove that no second one opened.
        UINotify::Instance()->btnClose->click();
        engine.step();
        manager->collect("coin", 3, true);  // fails again: the player already knows
        engine.step();
        EXPECT_EQ(notice(), "");
    }
    // The failed saves lost nothing in memory: 3 + 3 = 6.
    EXPECT_EQ(manager->getItem("coin"), 6);
    manager->savePoint();
    EXPECT_EQ(storedCoins(), 6) << "saved once the store takes writes again";
}

}  // namespace
