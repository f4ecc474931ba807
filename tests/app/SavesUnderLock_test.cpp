// The real game binary while another connection holds the store's write lock: the day's claims
// and the wallet that pays them reach the disk together once the lock is let go, so a second
// start on the same date pays nothing again; and a stop while saving still fails says so.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "../TempFolder.h"
#include "../WriteBlocker.h"
#include "BackgroundGame.h"
#include "GameBinary.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

/// A day's claim and spin from long ago: today both are there to take again.
void claimedLongAgo(const fs::path& data) {
    auto store = engine::SettingsStore::open(data);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->set("daily_data",
                           "<DailyRewardData><dayData><hour>10</hour><minute>0</minute><second>0</second></dayData>"
                           "<yearData><day>1</day><month>1</month><year>2020</year></yearData><day>1</day>"
                           "</DailyRewardData>"));
    ASSERT_TRUE(store->set("spin_data",
                           "<SpinData><yearData><day>1</day><month>1</month><year>2020</year></yearData>"
                           "<spins>1</spins></SpinData>"));
}

std::string gameCommand(const fs::path& data, const std::string& args) {
    return std::string(RUNNER_BINARY) + " --headless --window 192x108 --data-dir " + data.string() + " " + args;
}

/// The bot playing without a death (so the rewards are claimed once, at the first intro) until stopped.
Background botGame(const fs::path& data, const fs::path& output) {
    return Background({"--headless", "--window", "192x108", "--autoplay", "--bot-meta", "--bot-skill", "1", "--seed",
                       "5", "--summary", "--data-dir", data.string()},
                      output);
}

/// The summary line of `output` (the store's last words on its way out may follow it).
nlohmann::json summaryOf(const std::string& output) {
    std::istringstream lines(output);
    nlohmann::json summary = nlohmann::json::value_t::discarded;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("{")) summary = nlohmann::json::parse(line, nullptr, false);
    return summary;
}

/// Whether a line of `output` says that a write of `record` failed.
bool writeFailed(const std::string& output, const std::string& record) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("could not write") != std::string::npos && line.find(record) != std::string::npos) return true;
    return false;
}

TEST(SavesUnderLock, TheDaysRewardsClaimedWhileTheStoreIsLockedArePaidOnce) {
    const TempFolder temp;
    const fs::path data = temp / "data";
    claimedLongAgo(data);
    std::string output;
    {
        std::optional<WriteBlocker> blocker(std::in_place, data / "settings.db");
        ASSERT_TRUE(blocker->locked());
        Background game = botGame(data, temp / "run.txt");
        ASSERT_TRUE(game.started());
        std::this_thread::sleep_for(std::chrono::seconds(25));
        blocker.reset();  // the lock goes; a few seconds on, the player quits
        std::this_thread::sleep_for(std::chrono::seconds(3));
        game.signal(SIGTERM);
        const std::optional<int> waited = game.wait();
        ASSERT_TRUE(waited) << "the game ended in time";
        const int status = *waited;
        output = game.output();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    }
    for (const char* record : {"daily_data", "spin_data"})
        EXPECT_TRUE(writeFailed(output, record))
            << record << " was claimed while the store was locked\n" << output;
    const nlohmann::json run = summaryOf(output);
    ASSERT_TRUE(run.is_object()) << output;
    EXPECT_EQ(run.at("daily_day"), 2) << "tab 2 claimed";
    EXPECT_EQ(run.at("spins"), 2) << "the day's spin taken";
    EXPECT_EQ(run.at("unsaved"), nlohmann::json::array());

    const game_binary::Run stored = game_binary::run(gameCommand(data, "--frames 1 --summary"));
    ASSERT_TRUE(stored.summary.is_object()) << stored.output;
    EXPECT_EQ(stored.summary.at("coin"), run.at("coin")) << "the wallet that paid them";
    EXPECT_EQ(stored.summary.at("daily_day"), 2) << "the claim reached the disk with it";
    EXPECT_EQ(stored.summary.at("spins"), 2);

    const game_binary::Run again =
        game_binary::run(gameCommand(data, "--autoplay --bot-meta --bot-skill 1 --seed 5 --frames 3000 --summary"));
    ASSERT_TRUE(again.summary.is_object()) << again.output;
    EXPECT_EQ(again.summary.at("daily_day"), 2) << "no second claim on the same date";
    EXPECT_EQ(again.summary.at("spins"), 2) << "no second free spin";
}

TEST(SavesUnderLock, TheSummaryOfAStopWhileSavingFailsSaysWhatIsUnsavedAndSince) {
    const TempFolder temp;
    const fs::path data = temp / "data";
    ASSERT_EQ(game_binary::run(gameCommand(data, "--frames 1")).exitCode, 0);
    WriteBlocker blocker(data / "settings.db");
    ASSERT_TRUE(blocker.locked());
    Background game = botGame(data, temp / "run.txt");
    ASSERT_TRUE(game.started());
    std::this_thread::sleep_for(std::chrono::seconds(8));
    game.signal(SIGTERM);
    const std::optional<int> waited = game.wait();
    ASSERT_TRUE(waited) << "the game ended in time";
    const int status = *waited;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.output();
    const nlohmann::json run = summaryOf(game.output());
    ASSERT_TRUE(run.is_object()) << game.output();
    ASSERT_TRUE(run.at("unsaved").is_array());
    EXPECT_NE(std::find(run.at("unsaved").begin(), run.at("unsaved").end(), "game_data"), run.at("unsaved").end())
        << "the wallet did not reach the disk: " << run.dump();
    EXPECT_TRUE(run.at("last_failed_save").is_string()) << run.dump();
}

}  // namespace
