// The real game sends its best run to the leaderboard: the bot signs in, plays until the chaser
// catches it, and the run's replay reaches the server as the game recorded it; a server that
// does not take it leaves it kept for the next start, which sends it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "../TestCa.h"
#include "../account/BoardServer.h"
#include "GameBinary.h"
#include "protocol/Base64Url.h"
#include "protocol/ReplayFile.h"

namespace {

using board_test::Answer;

struct BoardEndToEnd : ::testing::Test {
    TempFolder folder;
    test_ca::PemFiles pem = test_ca::make(folder.path(), "game");
    board_test::BoardServer server{pem};

    BoardEndToEnd() {
        server.answer(protocol::loginPath, Answer{200, R"({"status":"200","data":{"token":"tok-e2e","uid":"u-e2e"}})"});
    }

    game_binary::Run game(int frames, const std::string& extra = "") {
        return game_binary::run(std::string(RUNNER_BINARY) + " --headless --frames " + std::to_string(frames) +
                                " --autoplay --bot-skill 0.5 --seed 7 --summary --data-dir " + (folder / "data").string() +
                                " --server " + server.url() + " --ca-file " + pem.caCert.string() + " " + extra);
    }

    /// The replays that reached the server on the run address, decoded.
    std::vector<std::string> sentReplays() {
        std::vector<std::string> replays;
        for (const auto& form : server.formsTo(protocol::runPath)) {
            EXPECT_EQ(form.size(), 3u);
            if (form.size() != 3) continue;
            EXPECT_EQ(form[0], (std::pair<std::string, std::string>{"token", "tok-e2e"}));
            replays.push_back(protocol::fromBase64Url(form[1].second).value_or("not base64url"));
        }
        return replays;
    }
};

std::int32_t claimedMeter(const std::string& replay) {
    const protocol::ReplayRead read = protocol::readReplay({reinterpret_cast<const std::uint8_t*>(replay.data()), replay.size()});
    EXPECT_TRUE(read.replay.has_value()) << read.error;
    return read.replay ? read.replay->claim.meter : -1;
}

TEST_F(BoardEndToEnd, TheBestRunReachesTheServerAsRecordedAndAKeptOneGoesAtTheNextStart) {
    // The server is busy: the first best run is kept.
    server.answer(protocol::runPath, Answer{429, R"({"status":"429","message":""})"});
    const game_binary::Run first = game(3000, "--bot-account runnerbest:pw-best-42");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(first.summary["signed_in"], true) << first.summary.dump();
    ASSERT_GE(first.summary["deaths"].get<int>(), 1) << first.summary.dump();
    const std::vector<std::string> refused = sentReplays();
    ASSERT_FALSE(refused.empty()) << "no run was sent after a best run";
    const std::int32_t best = first.summary["best_meter"].get<std::int32_t>();
    EXPECT_EQ(claimedMeter(refused.front()), best) << "the first run is the best so far";
    // The game plays what it sent back to the very outcome it claims, as the server's check will.
    const std::filesystem::path file = folder / "sent.rpl";
    std::ofstream(file, std::ios::binary) << refused.front();
    const game_binary::Run replayed = game_binary::run(std::string(RUNNER_BINARY) + " --replay " + file.string() +
                                                       " --headless --summary");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(replayed.summary["replay"]["verified"], true) << replayed.summary.dump();

    // The next start sends what was kept, and the server takes it.
    server.answer(protocol::runPath, Answer{200, R"({"status":"200","data":{"run":"r-1"}})"});
    const game_binary::Run second = game(60);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::vector<std::string> all = sentReplays();
    ASSERT_GT(all.size(), refused.size()) << "the kept run was not sent again";
    EXPECT_EQ(all[refused.size()], refused.front()) << "sent again as it was kept";
}

}  // namespace
