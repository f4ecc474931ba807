// Every death opens the end screen four seconds later, whatever else happens to the runner's
// routines meanwhile. The screens are a recording stand-in for the UI layer.

#include <algorithm>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "RunFixture.h"
#include "engine/platform/LocalTime.h"
#include "engine/store/SettingsStore.h"
#include "io/XmlIO.h"
#include "meta/model/QuestMng.h"
#include "game/RunScreens.h"

namespace {

using run_test::RunFixture;

// Waits are counted in frames, 60 to the second, so 4 * kSecond + 2 is 242 frames: the four
// seconds before the end screen and two frames of slack.
constexpr int kSecond = 60;

// Keeps the screen calls as text in the order they came, so a test can tell a screen opened twice
// from one opened once. The hooks with empty bodies leave no trace in the list.
struct RecordingScreens final : RunScreens {
    std::vector<std::string> calls;
    void showIntro() override { calls.push_back("intro"); }
    void showSplash() override { calls.push_back("splash"); }
    void showEnd() override { calls.push_back("end"); }
    void showTutorial(const std::string& tutorial) override { calls.push_back("tutorial " + tutorial); }
    void hideTutorial() override {}
    void activePower(bool) override {}
    void enableCloud(bool) override {}
    void displayFx(const std::string&) override {}
    // Matches whole entries, so a tutorial is found only with its name, as in "tutorial rush".
    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

struct DeathFixture : RunFixture {
    RecordingScreens screens;

    // The screens and the tutorial flag are set before startGame, so the run has both from its
    // first frame. Play is triggered by hand after 13 frames.
    void start(const std::string& tutorial) {
        build();
        manager->setScreens(&screens);
        manager->setTutorial(tutorial);
        manager->startGame();
        frames(13);
        Eventon<GameState>::Trigger(GameState::play);
        runner()->body->setSimulated(false);  // no ground here: keep it where it is
    }
    /// Sends the runner to where the course grows, a frame at a time, until the stuck pause.
    void toStuckPause() {
        // The position is read again on each pass and the runner put 5 units before it, since the
        // course may have moved on. The loop gives up after 12 frames, so a pause that never comes
        // fails the check below instead of hanging.
        for (int i = 0; i < 12 && !manager->IsStuck(); ++i) {
            runner()->transform().setPosition({manager->getMdls()[3]->position().x - 5.0f, 0.0f, 0.0f});
            frames(1);
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(manager->IsStuck());
    }
};

// The pause is already on when the runner dies. The two waits add up to 120 + 122 = 242 frames
// from the death, with the end screen checked in between so that one opening too early fails as
// well.
TEST_F(DeathFixture, ADeathDuringTheStuckPauseStillOpensTheEnd) {
    start("done");
    toStuckPause();
    runner()->setPlayerState(PlayerState::die);
    frames(2 * kSecond);
    // The pause has to be over by now, or the test would not show that the countdown outlives its
    // end.
    ASSERT_FALSE(manager->IsStuck()) << "the stuck pause ended meanwhile";
    EXPECT_EQ(screens.count("end"), 0) << "not before four seconds";
    frames(2 * kSecond + 2);
    EXPECT_EQ(screens.count("end"), 1);
}

// The opposite order: the countdown is already running when the pause begins. The frames spent
// reaching the pause, at most 12, come on top of the 242 waited below, and a count of exactly 1
// also rules out a second opening.
TEST_F(DeathFixture, ADeathJustBeforeTheStuckPauseStillOpensTheEnd) {
    start("done");
    runner()->setPlayerState(PlayerState::die);
    toStuckPause();
    frames(4 * kSecond + 2);
    EXPECT_EQ(screens.count("end"), 1);
}

TEST_F(DeathFixture, ItemsReachingTheDeadRunnerStartNoHintAndTheEndStillOpens) {
    start("rush");
    runner()->setPlayerState(PlayerState::die);
    // Compared as a difference, so coins held before the loop do not matter.
    const int coins = manager->getItem("coin");
    // The magnet keeps pulling coins in: enough to fill the gauge.
    for (int i = 0; i < 25; ++i) {
        // The runner's gauge is fed only when the manager accepts the item, one coin a frame.
        if (manager->collect("coin", 1, false)) runner()->collect(1);
        frames(1);
    }
    EXPECT_EQ(manager->getItem("coin") - coins, 25) << "what the items pay stays";
    // The gauge must really be full here, otherwise the missing hint below would prove nothing.
    EXPECT_GE(runner()->getPower(), Cfg::maxPower);
    // With the 25 frames of the loop this makes 265 since the death, past the 240 the end screen
    // needs.
    frames(4 * kSecond);
    EXPECT_EQ(screens.count("tutorial rush"), 0) << "no hint for the dead";
    EXPECT_EQ(screens.count("end"), 1);
    EXPECT_EQ(manager->getTutorial(), "rush") << "the hint is still to come";
}

// The reset comes 60 frames after the death and the new run then lasts 240 more. The old countdown
// would have run out at 240 of these 300 frames, so a count of 0 shows that it was dropped.
TEST_F(DeathFixture, ANewRunCancelsTheLastRunsEnd) {
    start("done");
    runner()->setPlayerState(PlayerState::die);
    frames(kSecond);
    Eventon<GameState>::Trigger(GameState::reset);
    manager->startGame();
    frames(4 * kSecond);
    EXPECT_EQ(screens.count("end"), 0);
}

/// The same run with a store of its own, the day's quests and a local clock the test sets.
struct MidnightDeath : DeathFixture {
    // Declared before the store, so the folder is still there when the store is destroyed.
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(temp.path());
    engine::DateTime now{2026, 12, 24, 23, 59, 0};
    QuestMng* quests = nullptr;

    MidnightDeath() {
        engine::SettingsStore::install(store.get());
        // The source reads the member at each call, so assigning to now is enough to move the
        // clock.
        engine::LocalTime::setSource([this] { return now; });
        // Created inactive so that the quest list is filled in before the component starts with
        // setActive(true).
        engine::GameObject& object = engine.scene().createObject("quests", nullptr, false);
        quests = &object.addComponent<QuestMng>();
        quests->bases = {{"Chạy", "", 100000, 50}, {"Nhảy", "", 3, 20}};
        object.setActive(true);
    }
    // The engine belongs to the base fixture and outlives the store and clock held here, so both
    // globals are cleared before these members go.
    ~MidnightDeath() override {
        engine::LocalTime::setSource({});
        engine::SettingsStore::install(nullptr);
    }
};

TEST_F(MidnightDeath, ARunThatCrossesMidnightIsTheOldDaysAndItsDeathTurnsTheDay) {
    start("done");
    // The distance of 40.9 is counted as 40 below: the fraction is dropped.
    runner()->transform().setPosition({40.9f, 0.0f, 0.0f});
    // The clock passes midnight while the run is still going, so the death is the first thing here
    // to meet the new day.
    now = {2026, 12, 25, 0, 0, 20};
    runner()->setPlayerState(PlayerState::die);
    EXPECT_EQ(quests->pendingOf(0), 40) << "the death's distance, counted";
    // Exactly one entry: the old day is filed once, and front() below needs it to exist.
    ASSERT_EQ(quests->questCache.size(), 1u);
    EXPECT_EQ(quests->questCache.front().day, "2026-12-24") << "for the day the run began on";
    EXPECT_EQ(quests->questData.yearData.day, 25) << "then the new day's quests";
    EXPECT_EQ(quests->questData.dataBases[0].collected, 0);
    // Read back from the store rather than from the component, which shows that the new day was
    // written and not just set in memory.
    const std::optional<QuestData> stored = XmlIO::GetPrefs<QuestData>(QuestMng::kSaveKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->yearData.day, 25) << "stored too, so a restart today keeps what comes next";
    const std::optional<QuestUploadData> waiting = XmlIO::GetPrefs<QuestUploadData>(QuestMng::kUploadKey);
    ASSERT_TRUE(waiting);
    ASSERT_EQ(waiting->amounts.size(), 1u) << "the old day's amount is stored with its day";
    EXPECT_EQ(waiting->amounts.front().day, "2026-12-24");
}

}  // namespace
