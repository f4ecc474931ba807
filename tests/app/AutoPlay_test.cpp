// The bot plays the shipped courses through the real game binary, the way a person would.
#include <gtest/gtest.h>

#include "GameBinary.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using GameRun = game_binary::Run;

/// The game in fast mode on a small window (the frames are the same, drawn cheaply), with a
/// fresh save folder, bot on. Fairness runs pass --bot-skill 1: a bot that never errs.
GameRun playHeadless(const std::string& args) {
    static int runs = 0;
    const std::string dataDir =
        ::testing::TempDir() + "runner-bot-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
    std::filesystem::remove_all(dataDir);
    GameRun run = game_binary::run(std::string(RUNNER_BINARY) +
                                            " --headless --autoplay --window 192x108 --summary --data-dir " + dataDir +
                                            " " + args);
    std::filesystem::remove_all(dataDir);
    return run;
}

nlohmann::json combos() {
    std::ifstream in(RUNNER_SOURCE_DIR "/content/config/mdl.json");
    return nlohmann::json::parse(in).at("combos");
}

struct ComboRun {
    int combo;
    unsigned seed;
};

class BotPlaysCombo : public ::testing::TestWithParam<ComboRun> {};

// The whole course of a combo (4 + N pieces) ends in the stuck pause that lays the next one;
// the bot must reach it without a death.
TEST_P(BotPlaysCombo, ReachesTheEndOfTheCourseAlive) {
    const ComboRun c = GetParam();
    const nlohmann::json all = combos();
    ASSERT_LT(static_cast<std::size_t>(c.combo), all.size());
    const std::size_t pieces = all[static_cast<std::size_t>(c.combo)].at("mdls").size();
    // Start-up and count-down, then the course at the slowest speed, then the stuck pause.
    const long frames = 600 + static_cast<long>(19.2 * static_cast<double>(3 + pieces) / 0.12);
    const GameRun run = playHeadless("--bot-skill 1 --combo " + std::to_string(c.combo) + " --seed " +
                                     std::to_string(c.seed) + " --frames " + std::to_string(frames));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.summary.is_object()) << run.output;
    EXPECT_EQ(run.summary.at("deaths"), 0) << run.summary.dump();
    EXPECT_GE(run.summary.at("rebuilds").get<int>(), 1) << run.summary.dump();
    EXPECT_GT(run.summary.at("coin").get<int>(), 0) << run.summary.dump();
}

INSTANTIATE_TEST_SUITE_P(EveryCombo, BotPlaysCombo,
                         ::testing::Values(ComboRun{0, 1}, ComboRun{0, 2}, ComboRun{0, 3}, ComboRun{1, 1}, ComboRun{1, 2},
                                           ComboRun{1, 3}, ComboRun{2, 1}, ComboRun{2, 2}, ComboRun{2, 3}),
                         [](const auto& info) {
                             return "combo" + std::to_string(info.param.combo) + "_seed" + std::to_string(info.param.seed);
                         });

// Ten minutes of play: course rebuilds, coins, a magnet and rushes, and a pool that never
// made more copies of a template than were alive at once.
TEST(BotLongRun, TenMinutesOfPlayKeepThePoolTight) {
    const GameRun run = playHeadless("--bot-skill 1 --frames 36000 --seed 1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.summary.is_object()) << run.output;
    const nlohmann::json& s = run.summary;
    EXPECT_EQ(s.at("frames"), 36000);
    EXPECT_GE(s.at("rebuilds").get<int>(), 1) << s.dump();
    EXPECT_GT(s.at("coin").get<int>(), 0) << s.dump();
    EXPECT_GE(s.at("magnets").get<int>(), 1) << s.dump();
    EXPECT_GE(s.at("rushes").get<int>(), 1) << s.dump();
    EXPECT_GT(s.at("meter").get<int>(), 0) << s.dump();
    EXPECT_EQ(s.at("pool_excess"), 0) << s.dump();
    EXPECT_GT(s.at("pool_copies").get<int>(), 0) << s.dump();
    EXPECT_GT(s.at("max_rss_kb").get<long>(), 0) << s.dump();
}

// Ten minutes of a bot that errs now and then, from a first launch: every death opens the
// end screen, whatever the run was doing (a stuck pause, a magnet still pulling, a hint due).
TEST(BotLongRun, EveryDeathOfTenMinutesOpensTheEndScreen) {
    const GameRun run = playHeadless("--bot-skill 0.8 --frames 36000 --seed 1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& s = run.summary;
    ASSERT_TRUE(s.is_object()) << run.output;
    EXPECT_GT(s.at("deaths").get<int>(), 10) << "the session dies often: " << s.dump();
    // The seed's last death is more than four seconds before the end.
    EXPECT_EQ(s.at("end_screens"), s.at("deaths")) << s.dump();
    EXPECT_EQ(s.at("runs").get<int>(), s.at("deaths").get<int>() + 1) << "each end led to a new run";
}

TEST(BotLongRun, AComboOutsideTheCatalogueIsRefused) {
    const GameRun run = playHeadless("--combo 99 --frames 10");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--combo 99"), std::string::npos) << run.output;
}

}  // namespace
