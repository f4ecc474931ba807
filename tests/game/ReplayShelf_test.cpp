// The data folder's replays: the last five runs and the best one, each written aside and
// renamed; a folder that cannot take them is told in the log, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/replay/ReplayShelf.h"
#include "protocol/ReplayFile.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> runOf(int meter) {
    protocol::Replay replay;
    replay.gameVersion = "test";
    replay.claim.meter = meter;
    replay.claim.endStep = static_cast<std::uint32_t>(meter * 10);
    return protocol::writeReplay(replay);
}

int meterOf(const std::vector<std::uint8_t>& bytes) {
    const protocol::ReplayRead read = protocol::readReplay(bytes);
    return read.replay ? read.replay->claim.meter : -1;
}

TEST(ReplayShelf, KeepsTheLastFiveRunsNewestFirstAndTheBestOne) {
    const TempFolder data("runner-shelf");
    ReplayShelf shelf(data.path());
    const std::vector<int> runs{40, 120, 75, 10, 120, 30, 90};
    for (const int meter : runs) EXPECT_TRUE(shelf.keep(runOf(meter), meter, true));

    std::vector<int> kept;
    for (const std::vector<std::uint8_t>& bytes : shelf.lastRuns()) kept.push_back(meterOf(bytes));
    EXPECT_EQ(kept, (std::vector<int>{90, 30, 120, 10, 75}));
    ASSERT_TRUE(shelf.best());
    EXPECT_EQ(meterOf(*shelf.best()), 120);
    // Numbered on from the newest kept: the two oldest files are gone, nothing is left aside.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data / "replays")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"best.rpl", "run-000003.rpl", "run-000004.rpl", "run-000005.rpl",
                                               "run-000006.rpl", "run-000007.rpl"}));
}

TEST(ReplayShelf, ARunLeftBeforeItsDeathIsKeptButNeverTheBest) {
    // The game's record counts runs that died: one left by closing the game goes no farther.
    const TempFolder data("runner-shelf-left");
    ReplayShelf shelf(data.path());
    EXPECT_TRUE(shelf.keep(runOf(60), 60, true));
    EXPECT_TRUE(shelf.keep(runOf(900), 900, false));
    ASSERT_TRUE(shelf.best());
    EXPECT_EQ(meterOf(*shelf.best()), 60);
    ASSERT_EQ(shelf.lastRuns().size(), 2U);
    EXPECT_EQ(meterOf(shelf.lastRuns().front()), 900);
}

TEST(ReplayShelf, ABestFileThatDoesNotReadIsReplacedAndABlockedFolderIsToldNotThrown) {
    const TempFolder data("runner-shelf-bad");
    fs::create_directories(data / "replays");
    std::ofstream(data / "replays" / "best.rpl") << "not a replay";
    ReplayShelf shelf(data.path());
    EXPECT_TRUE(shelf.keep(runOf(5), 5, true));
    ASSERT_TRUE(shelf.best());
    EXPECT_EQ(meterOf(*shelf.best()), 5);

    // A file where the folder should be: nothing can be kept, and the caller is told.
    const TempFolder other("runner-shelf-file");
    std::ofstream(other / "replays") << "in the way";
    ReplayShelf blocked(other.path());
    EXPECT_FALSE(blocked.keep(runOf(50), 50, true));
    EXPECT_TRUE(blocked.lastRuns().empty());
    EXPECT_FALSE(blocked.best());
}

}  // namespace
