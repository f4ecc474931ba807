// The best distance: kept in the game record beside the total, moved only by a longer run,
// read back on the next launch, and absent from an older record without harm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "StoredGameFixture.h"
#include "core/Eventon.h"
#include "game/GameMng.h"
#include "io/XmlIO.h"

namespace {

struct BestMeter : StoredGame {
    /// A run that ends after `meters`, as the runner's death reports it.
    void endRun(int meters) { manager->collect("meter", meters, true); }
};

struct Case {
    const char* name;
    int before;  ///< the best kept before the run
    int run;
    int best;    ///< the best after it
    bool isNew;
};

class BestMeterCases : public BestMeter, public ::testing::WithParamInterface<Case> {};

TEST_P(BestMeterCases, ARunMovesTheBestOnlyWhenItGoesFurther) {
    const Case c = GetParam();
    GameData stored;
    stored.bestMeter = c.before;
    stored.meter = 1000;
    XmlIO::SetPrefs("game_data", stored);
    launch();
    ASSERT_EQ(manager->getBestMeter(), c.before);
    endRun(c.run);
    EXPECT_EQ(manager->getBestMeter(), c.best);
    EXPECT_EQ(manager->isNewBest(), c.isNew);
    EXPECT_EQ(manager->getRunMeter(), c.run);
    EXPECT_EQ(manager->getItem("meter"), 1000 + c.run) << "the total grows by every run";
    // Kept across launches.
    launch();
    EXPECT_EQ(manager->getBestMeter(), c.best);
    EXPECT_FALSE(manager->isNewBest()) << "a new launch has ended no run yet";
}

INSTANTIATE_TEST_SUITE_P(NewEqualLower, BestMeterCases,
                         ::testing::Values(Case{"new", 250, 300, 300, true}, Case{"equal", 300, 300, 300, false},
                                           Case{"lower", 300, 120, 300, false}, Case{"first", 0, 42, 42, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record written before the best distance existed still reads whole, with a best of 0;
// the next run's end writes the new element after the older ones.
TEST_F(BestMeter, AnOlderRecordWithoutTheBestStillReads) {
    const std::string older =
        "<GameData><players><int>0</int><int>2</int></players><tutorial>done</tutorial><gem>7</gem>"
        "<coin>120</coin><point>3</point><meter>900</meter><player>2</player></GameData>";
    ASSERT_TRUE(store->set("game_data", older));
    launch();
    ASSERT_TRUE(manager->getGameData());
    EXPECT_EQ(manager->getGameData()->coin, 120);
    EXPECT_EQ(manager->getGameData()->player, 2);
    EXPECT_EQ(manager->getTutorial(), "done");
    EXPECT_EQ(manager->getBestMeter(), 0);
    endRun(80);
    EXPECT_TRUE(manager->isNewBest());
    const std::optional<std::string> text = store->get("game_data");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("<player>2</player><bestMeter>80</bestMeter>"), std::string::npos) << *text;
}

// Coins and gems taken during a run count for the run; the wallet's other changes do not.
TEST_F(BestMeter, TheRunCountsOnlyWhatARunCollects) {
    launch();
    manager->collect("coin", 5, false);  // a reward on the intro, before any run
    EXPECT_EQ(manager->getRunCoins(), 0);
    Eventon<GameState>::Trigger(GameState::play);
    manager->collect("coin", 1, false);
    manager->collect("coin", 1, false);
    manager->collect("gem", 3, false);
    EXPECT_EQ(manager->getRunCoins(), 2);
    EXPECT_EQ(manager->getRunGems(), 3);
    EXPECT_EQ(manager->getItem("coin"), 7);
}

}  // namespace
