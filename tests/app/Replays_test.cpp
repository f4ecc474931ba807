// Every run is recorded as a replay file, and a headless playback of it gives exactly what the
// run gave, whatever the window; files that cannot be played exactly are refused in words.
#include <gtest/gtest.h>

#include "GameBinary.h"
#include "tests/TempFolder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/replay/ContentHash.h"
#include "protocol/ReplayFile.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A headless playback of `file`, at `window` when one is given.
game_binary::Run playBack(const fs::path& file, const std::string& window = "") {
    return game_binary::run(std::string(RUNNER_BINARY) + " --replay " + file.string() + " --headless --summary" +
                            (window.empty() ? "" : " --window " + window));
}

/// The replay files a session left in its data folder, oldest run first, best last.
std::vector<fs::path> keptReplays(const fs::path& data) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(data / "replays")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct RecordedSession {
    const char* name;
    std::string window;  ///< the window the session was played in
    std::string args;
    const char* covers;  ///< the summary counter that must be above 0: what the case is there for
};

class ReplayPlaysBack : public ::testing::TestWithParam<RecordedSession> {};

// A session of bot runs recorded in one window and every kept run played back in three others
// gives the run's metres, coins, gems, death and step of death exactly.
TEST_P(ReplayPlaysBack, EveryKeptRunGivesItsClaimAtEveryWindowSize) {
    const RecordedSession& session = GetParam();
    const TempFolder data("runner-replays");
    const game_binary::Run recorded =
        game_binary::run(std::string(RUNNER_BINARY) + " --headless --autoplay --summary --window " + session.window +
                         " --data-dir " + data.path().string() + " " + session.args);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    ASSERT_TRUE(recorded.summary.is_object()) << recorded.output;
    EXPECT_GT(recorded.summary.at(session.covers).get<int>(), 0) << recorded.summary.dump();

    const std::vector<fs::path> files = keptReplays(data.path());
    const int runs = recorded.summary.at("runs").get<int>();
    // The last five runs and the best one (a copy of one of them), once a run has died: the
    // record counts only runs that did.
    const bool died = recorded.summary.at("deaths").get<int>() > 0;
    ASSERT_EQ(files.size(), static_cast<std::size_t>(std::min(runs, 5) + (died ? 1 : 0))) << recorded.summary.dump();
    EXPECT_EQ(fs::exists(data / "replays/best.rpl"), died);
    int deaths = 0;
    for (const fs::path& file : files) {
        const protocol::ReplayRead read = protocol::readReplay(readBytes(file));
        ASSERT_TRUE(read.replay) << file << ": " << read.error;
        const protocol::ReplayOutcome& claim = read.replay->claim;
        if (file.filename() != "best.rpl") deaths += claim.deaths;
        for (const std::string window : {"192x108", "1280x720", "2340x1080"}) {
            SCOPED_TRACE(file.filename().string() + " at " + window);
            const game_binary::Run played = playBack(file, window);
            ASSERT_TRUE(played.summary.is_object()) << played.output;
            const nlohmann::json& replay = played.summary.at("replay");
            EXPECT_EQ(played.exitCode, 0) << replay.dump();
            EXPECT_TRUE(replay.at("verified").get<bool>());
            EXPECT_EQ(replay.at("meter"), claim.meter);
            EXPECT_EQ(replay.at("coins"), claim.coins);
            EXPECT_EQ(replay.at("gems"), claim.gems);
            EXPECT_EQ(replay.at("deaths"), claim.deaths);
            EXPECT_EQ(replay.at("death_step"), claim.deathStep);
        }
    }
    // The kept runs are the session's last ones: their deaths are among its deaths.
    EXPECT_LE(deaths, recorded.summary.at("deaths").get<int>());
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ReplayPlaysBack,
    ::testing::Values(RecordedSession{"longRunWithMagnetsAndRushes", "1920x1080", "--bot-skill 1 --seed 1 --frames 7200", "magnets"},
                      RecordedSession{"clumsyRestarts", "1600x1200", "--bot-skill 0.6 --seed 8 --frames 6000", "deaths"},
                      RecordedSession{"shoppingAndRiding", "1280x720", "--bot-meta --bot-skill 0.97 --seed 5 --frames 30000",
                                      "rides"},
                      RecordedSession{"topSpeedOneCombo", "2340x1080",
                                      "--bot-skill 0.95 --seed 7 --top-speed --combo 3 --frames 8000", "rushes"}),
    [](const auto& info) { return std::string(info.param.name); });

/// A replay of the session in `data`: its first kept run.
fs::path recordOneRun(const TempFolder& data) {
    const game_binary::Run recorded = game_binary::run(std::string(RUNNER_BINARY) +
                                                       " --headless --autoplay --bot-skill 0.9 --seed 4 --frames 2500 "
                                                       "--window 192x108 --summary --data-dir " +
                                                       data.path().string());
    EXPECT_EQ(recorded.exitCode, 0) << recorded.output;
    return data / "replays" / "run-000001.rpl";
}

// A file the game cannot play exactly is refused with exit code 2 and the reason; one that
// plays but does not give what it claims exits with 3 and says so in its summary.
TEST(ReplayRefusals, AFileThatCannotBePlayedExactlyIsRefusedAndAForgedClaimIsCaught) {
    const TempFolder data("runner-replay-refusals");
    const fs::path original = recordOneRun(data);
    const std::vector<std::uint8_t> good = readBytes(original);
    ASSERT_GT(good.size(), 40u);
    const protocol::ReplayRead read = protocol::readReplay(good);
    ASSERT_TRUE(read.replay) << read.error;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int exitCode;
        std::string words;  ///< in the error output (refusals) or empty
    };
    std::vector<Case> cases;
    cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), 2, "cut short"});
    {
        std::vector<std::uint8_t> corrupt = good;
        corrupt[corrupt.size() / 2] ^= 0x20;
        cases.push_back({"corrupt", corrupt, 2, "damaged"});
    }
    {
        protocol::Replay other = *read.replay;
        other.formatVersion = 99;
        cases.push_back({"another format version", protocol::writeReplay(other), 2, "replay format version 99"});
    }
    {
        protocol::Replay other = *read.replay;
        other.contentHash[0] ^= 0xFF;
        cases.push_back({"other content", protocol::writeReplay(other), 2, "other content"});
    }
    {
        protocol::Replay other = *read.replay;
        other.gameVersion = "0.0.1";
        cases.push_back({"another game version", protocol::writeReplay(other), 2, "game version 0.0.1"});
    }
    {
        protocol::Replay forged = *read.replay;
        forged.claim.meter += 50;
        cases.push_back({"more metres claimed than run", protocol::writeReplay(forged), 3, ""});
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path file = data / ("case-" + std::to_string(i) + ".rpl");
        writeBytes(file, c.bytes);
        const game_binary::Run played = playBack(file);
        EXPECT_EQ(played.exitCode, c.exitCode) << played.output;
        if (c.exitCode == 2) {
            EXPECT_NE(played.output.find("runner: --replay " + file.string() + ": "), std::string::npos) << played.output;
            EXPECT_NE(played.output.find(c.words), std::string::npos) << played.output;
        } else {
            ASSERT_TRUE(played.summary.is_object()) << played.output;
            EXPECT_FALSE(played.summary.at("replay").at("verified").get<bool>());
            EXPECT_EQ(played.summary.at("replay").at("meter"), read.replay->claim.meter);
        }
    }
}

// The verifier runs the game with an empty folder for a home: a playback reads and writes no
// saves, no raster cache, nothing at all there.
TEST(ReplayRefusals, AHeadlessPlaybackNeedsNoDataFolderAndLeavesNothing) {
    const TempFolder data("runner-replay-source");
    const fs::path file = recordOneRun(data);
    const TempFolder home("runner-replay-home");
    const game_binary::Run played = game_binary::run("env HOME=" + home.path().string() + " XDG_DATA_HOME=" +
                                                     (home / "data").string() + " XDG_CACHE_HOME=" +
                                                     (home / "cache").string() + " " + RUNNER_BINARY + " --replay " +
                                                     file.string() + " --headless --summary");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_TRUE(fs::is_empty(home.path())) << "the playback wrote into its home";
}

// A replay of this format version, recorded once and kept: it must still read, and play
// exactly while the game's version and content are those it was recorded with; after they
// change it is refused in words, never played wrong.
TEST(ReplayFixture, AKeptReplayOfThisFormatPlaysOrIsRefusedClearly) {
    const fs::path fixture = fs::path(RUNNER_SOURCE_DIR) / "tests/data/replays/format1-run.rpl";
    const protocol::ReplayRead read = protocol::readReplay(readBytes(fixture));
    ASSERT_TRUE(read.replay) << read.error;
    const game_binary::Run played = playBack(fixture);
    const bool sameGame = read.replay->gameVersion == RUNNER_VERSION &&
                          read.replay->contentHash == contentHashOf(fs::path(RUNNER_SOURCE_DIR) / "content");
    if (sameGame) {
        EXPECT_EQ(played.exitCode, 0) << played.output;
        ASSERT_TRUE(played.summary.is_object()) << played.output;
        EXPECT_TRUE(played.summary.at("replay").at("verified").get<bool>());
        EXPECT_EQ(played.summary.at("replay").at("meter"), read.replay->claim.meter);
    } else {
        EXPECT_EQ(played.exitCode, 2) << played.output;
        const bool toldWhy = played.output.find("game version") != std::string::npos ||
                             played.output.find("other content") != std::string::npos;
        EXPECT_TRUE(toldWhy) << played.output;
    }
}

}  // namespace
