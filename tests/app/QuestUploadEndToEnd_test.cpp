// Quest progress reaches the real game server, and none of it is lost while the server is
// down: what a failed request carried waits in the store, also across a restart of the game,
// and the next save after the server is back delivers the whole amount.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "../TempFolder.h"
#include "GameBinary.h"
#include "ServerProcess.h"

namespace {

using game_binary::ServerProcess;

/// The server's totals for today by quest id (1 to 6), from `runner-server stats`.
std::map<int, int> serverTotals(const std::filesystem::path& folder) {
    const game_binary::Run stats = game_binary::run(std::string(RUNNER_SERVER_BINARY) + " stats --db sqlite:" +
                                                    (folder / "accounts.db").string());
    std::map<int, int> totals;
    std::istringstream lines(stats.output);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json row = nlohmann::json::parse(line, nullptr, false);
        if (row.is_object() && row.contains("quest")) totals[row["quest"].get<int>()] += row["total"].get<int>();
    }
    return totals;
}

struct QuestUploadEndToEnd : ::testing::Test {
    TempFolder folder;
    std::filesystem::path data = folder / "data";

    game_binary::Run game(const std::string& url, const std::string& extra = "") {
        return game_binary::run(std::string(RUNNER_BINARY) +
                                " --headless --frames 5000 --autoplay --bot-skill 0.8 --seed 5 --summary --data-dir " +
                                data.string() + " --server " + url + " --ca-file " + (folder / "tls" / "ca.pem").string() +
                                " " + extra);
    }
};

TEST_F(QuestUploadEndToEnd, TheServersTotalsEqualWhatTheGameCountedThroughAnOutage) {
    std::string downUrl;
    {
        const ServerProcess server(folder.path());
        downUrl = server.url();
        const game_binary::Run first = game(server.url(), "--bot-account questrunner:pw-quest-77:q@mail.vn");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        ASSERT_EQ(first.summary["signed_in"], true) << first.output;
        ASSERT_GE(first.summary["deaths"].get<int>(), 1) << "a death saves and uploads: " << first.summary.dump();
    }
    // The server is gone: the game plays on, and what it counts waits.
    const game_binary::Run offline = game(downUrl);
    ASSERT_EQ(offline.exitCode, 0) << offline.output;
    ASSERT_GE(offline.summary["deaths"].get<int>(), 1) << offline.summary.dump();
    int waiting = 0;
    for (const auto& count : offline.summary["quest_pending"]) waiting += count.get<int>();
    EXPECT_GT(waiting, 0) << "the failed requests keep their amounts: " << offline.summary.dump();

    const ServerProcess again(folder.path());  // back, with the same database
    const game_binary::Run back = game(again.url());
    ASSERT_EQ(back.exitCode, 0) << back.output;
    ASSERT_GE(back.summary["deaths"].get<int>(), 1) << back.summary.dump();

    const std::map<int, int> totals = serverTotals(folder.path());
    const nlohmann::json& counted = back.summary["quests"];
    const nlohmann::json& pending = back.summary["quest_pending"];
    ASSERT_EQ(counted.size(), 6u);
    // Quest 0 also counts one for every quest done that day, which is never sent.
    for (int index = 1; index < 6; ++index) {
        const int expected = counted[index].get<int>() - pending[index].get<int>();
        const auto found = totals.find(index + 1);
        EXPECT_EQ(found == totals.end() ? 0 : found->second, expected) << "quest " << index << ": " << back.summary.dump();
    }
    ASSERT_TRUE(totals.count(2));
    EXPECT_GT(totals.at(2), 0) << "the jumps reached the server";
}

}  // namespace
