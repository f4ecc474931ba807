// The real game binary, stopped the ways a player or the system stops it, and started twice on
// one data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <optional>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../TempFolder.h"
#include "BackgroundGame.h"
#include "GameBinary.h"

namespace {

namespace fs = std::filesystem;

/// Waits (at most a minute) until `file` exists.
bool appears(const fs::path& file) {
    // 600 polls with 100 ms between them make the minute, so a game that never creates the file
    // fails the caller's assertion instead of hanging the test.
    for (int i = 0; i < 600; ++i) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// One command string for `game_binary::run`, which waits for the game to end; `Background` takes
// its arguments as a list instead. Callers pass `--frames` in `args` so that the run ends by
// itself.
std::string gameCommand(const fs::path& dataDir, const std::string& args) {
    return std::string(RUNNER_BINARY) + " --headless --window 192x108 --data-dir " + dataDir.string() + " " + args;
}

TEST(LeavingTheGame, SigtermMidRunKeepsTheRunsCoins) {
    TempFolder temp;
    const fs::path data = temp / "data";
    // The bot never errs: no death, no end screen, so only the stop itself can save.
    int coins = 0;
    // How far a run gets in a given time depends on the machine, so the wait doubles (2, 4, 8, 16
    // s) until a run has coins to lose.
    for (int wait = 2; wait <= 16 && coins == 0; wait *= 2) {
        // An empty folder for each try: no coins carry over from the last one, and `appears` can't
        // be satisfied by an old `settings.db`.
        fs::remove_all(data);
        Background game({"--headless", "--autoplay", "--bot-skill", "1", "--seed", "5", "--window", "192x108",
                         "--summary", "--data-dir", data.string()},
                        temp / "run.txt");
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(appears(data / "settings.db"));
        std::this_thread::sleep_for(std::chrono::seconds(wait));
        game.signal(SIGTERM);
        // This is a raw wait status, so WIFEXITED has to hold before WEXITSTATUS means anything.
        const std::optional<int> status = game.wait();
        ASSERT_TRUE(status) << "the game did not end after the signal\n" << game.output();
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "a clean exit, not death by signal\n"
                                                                   << game.output();
        // With exceptions off, a last line that isn't JSON gives a discarded value, and the next
        // assertion fails with the game's output.
        const nlohmann::json summary = nlohmann::json::parse(game_binary::lastLine(game.output()), nullptr, false);
        ASSERT_TRUE(summary.is_object()) << game.output();
        EXPECT_EQ(summary.at("deaths"), 0);
        coins = summary.at("coin").get<int>();
    }
    ASSERT_GT(coins, 0) << "the bot collected nothing before the signal";

    // One frame without the bot: the total it prints comes from the store, not from new play.
    const game_binary::Run next = game_binary::run(gameCommand(data, "--frames 1 --summary"));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.summary.at("coin"), coins) << "the coins of the stopped run are in the store";
}

TEST(LeavingTheGame, ASecondGameOnTheSameDataFolderRefusesToStart) {
    TempFolder temp;
    const fs::path data = temp / "data";
    Background first({"--headless", "--window", "192x108", "--data-dir", data.string()}, temp / "first.txt");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(appears(data / "settings.db"));  // the store opens after the folder is locked

    const game_binary::Run second = game_binary::run(gameCommand(data, "--frames 5 --summary"));
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("the game is already running with the data folder " + data.string()),
              std::string::npos)
        << second.output;
    EXPECT_TRUE(second.summary.is_discarded()) << "it never ran";

    // SIGKILL can't be caught, so none of the game's own cleanup runs. Waiting for its end before
    // the third start keeps that start from racing a dying process.
    first.signal(SIGKILL);  // a crash: the system frees the folder
    ASSERT_TRUE(first.wait()) << "a killed game is reaped";
    const game_binary::Run third = game_binary::run(gameCommand(data, "--frames 5 --summary"));
    EXPECT_EQ(third.exitCode, 0) << third.output;
}

}  // namespace
