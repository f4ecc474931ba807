// Runs the game itself recorded, sent over HTTPS and played again by the verifier with the real
// game binary: the honest run enters the board with the distance it was played to; the same run
// edited to claim more metres, or made for another game version, does not, and neither does a
// best the player's store was edited to. On each back end.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "RunsTest.h"
#include "protocol/Base64Url.h"
#include "protocol/Board.h"
#include "protocol/ReplayFile.h"

namespace {

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

protocol::Replay replayOf(const std::string& bytes) {
    const protocol::ReplayRead read =
        protocol::readReplay(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(read.replay) << read.error;
    return read.replay.value_or(protocol::Replay{});
}

std::string bytesOf(const protocol::Replay& replay) {
    const std::vector<std::uint8_t> bytes = protocol::writeReplay(replay);
    return std::string(bytes.begin(), bytes.end());
}

class RealReplays : public RunsTest {
protected:
    /// The newest run the game kept in `data`.
    static std::string newestRun(const std::filesystem::path& data) {
        std::vector<std::filesystem::path> runs;
        for (const auto& entry : std::filesystem::directory_iterator(data / "replays"))
            if (entry.path().filename().string().starts_with("run-")) runs.push_back(entry.path());
        std::sort(runs.begin(), runs.end());
        return runs.empty() ? std::string{} : readBytes(runs.back());
    }

    /// The last run of a short bot session of the game, recorded by the game (once for the suite).
    static const std::string& recordedRun() {
        static const std::string bytes = [] {
            const TempFolder data("runner-recorded");
            const std::string command = std::string(RUNNER_BINARY) + " --headless --autoplay --frames 2400 --data-dir '" +
                                        data.path().string() + "' > /dev/null 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            return newestRun(data.path());
        }();
        return bytes;
    }

    /// The newest run of a bot session played after the store's best was edited to `best`.
    static std::string runAfterTheBestWasEditedTo(const int best) {
        const TempFolder data("runner-edited");
        const std::string session = std::string(RUNNER_BINARY) + " --headless --autoplay --frames 1200 --data-dir '" +
                                    data.path().string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(session.c_str()), 0) << session;
        const std::string edit = "sqlite3 '" + (data / "settings.db").string() +
                                 "' \"UPDATE settings SET value = replace(value, substr(value, instr(value, '<bestMeter>'), "
                                 "instr(value, '</bestMeter>') - instr(value, '<bestMeter>')), '<bestMeter>" + std::to_string(best) +
                                 "') WHERE key = 'game_data'\"";
        EXPECT_EQ(std::system(edit.c_str()), 0) << edit;
        const std::filesystem::path summary = data / "summary.json";
        const std::string again = std::string(RUNNER_BINARY) + " --headless --autoplay --frames 1200 --summary --data-dir '" +
                                  data.path().string() + "' > '" + summary.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(again.c_str()), 0) << again;
        // The game itself believes the edited best.
        EXPECT_NE(readBytes(summary).find("\"best_meter\":" + std::to_string(best)), std::string::npos) << readBytes(summary);
        return newestRun(data.path());
    }

    /// Sends the replays as one new account, has the verifier play each with the real game
    /// under the server's own limits, and reads the "all" board afterwards.
    std::optional<protocol::Board> boardAfterPlaying(TestServer& server, const std::string& name,
                                                     const std::vector<std::string>& replays) {
        server::VerifierSettings settings = verifierSettings(RUNNER_BINARY);
        settings.sandbox.limits = server::SandboxLimits{};
        settings.clock = [&server] { return server.now(); };
        server::RunVerifier verifier(server.store(), server.metrics(), settings);
        const std::string token = signedIn(server, name);
        for (const std::string& replay : replays) {
            const Got sent = server.sendRun(token, replay);
            EXPECT_EQ(sent.status(), "200") << sent.message();
            EXPECT_TRUE(verifier.verifyOne());
        }
        server.advance(10);
        return protocol::readBoard(server.board(token, "all").body);
    }
};
RUN_ON_EVERY_BACKEND(RealReplays);

TEST_P(RealReplays, TheHonestRunEntersWithItsPlayedDistanceAndEditedOnesAreRefused) {
    const std::string honest = recordedRun();
    ASSERT_FALSE(honest.empty());
    const protocol::Replay recorded = replayOf(honest);
    ASSERT_GT(recorded.claim.meter, 0);
    protocol::Replay longer = recorded;
    longer.claim.meter += 100;
    protocol::Replay otherVersion = recorded;
    otherVersion.gameVersion = "9.9.9";

    TestServer& server = start();
    const std::optional<protocol::Board> board =
        boardAfterPlaying(server, "Người Thật 1", {honest, bytesOf(longer), bytesOf(otherVersion)});
    ASSERT_TRUE(board);
    ASSERT_EQ(board->top.size(), 1U);
    EXPECT_EQ(board->top[0].meter, recorded.claim.meter);
    EXPECT_EQ(board->top[0].hash, protocol::replayHash(honest));
    ASSERT_TRUE(board->sent);
    EXPECT_EQ(board->sent->check, protocol::RunCheck::refused);
    const std::string metrics = server.metrics().text();
    EXPECT_NE(metrics.find("runner_runs_total{state=\"verified\"} 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("runner_runs_total{state=\"refused\"} 2\n"), std::string::npos) << metrics;
}

TEST_P(RealReplays, AStoreEditedToALargerBestEntersOnlyWhatItsRunWasPlayedTo) {
    constexpr int editedBest = 99999;
    const std::string run = runAfterTheBestWasEditedTo(editedBest);
    ASSERT_FALSE(run.empty());
    const protocol::Replay recorded = replayOf(run);
    ASSERT_GT(recorded.claim.meter, 0);
    ASSERT_LT(recorded.claim.meter, editedBest);

    const std::optional<protocol::Board> board = boardAfterPlaying(start(), "Người Sửa Tệp", {run});
    ASSERT_TRUE(board);
    ASSERT_EQ(board->top.size(), 1U);
    EXPECT_EQ(board->top[0].meter, recorded.claim.meter);
    ASSERT_TRUE(board->own);
    EXPECT_EQ(board->own->meter, recorded.claim.meter);
}

}  // namespace
