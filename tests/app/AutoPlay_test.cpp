// The bot plays the shipped courses through the real game binary, the way a person would.
#include <gtest/gtest.h>

#include "GameBinary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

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

/// The speeds a combo is met at: the start of a run, a combo laid after the first hundred metres,
/// and the cap a combo laid after ~300 m runs at throughout.
enum class Speed { start, middle, top };

struct ComboRun {
    int combo;
    Speed speed;
};

float startSpeedOf(Speed speed) {
    switch (speed) {
        case Speed::start: return 0.12f;
        case Speed::middle: return 0.13f;
        case Speed::top: return 0.16f;
    }
    return 0.12f;
}

const char* nameOf(Speed speed) {
    switch (speed) {
        case Speed::start: return "startSpeed";
        case Speed::middle: return "middleSpeed";
        case Speed::top: return "topSpeed";
    }
    return "";
}

/// Frames from the start until just after the combo's first rebuild: the start-up and count-down,
/// the course of 4 + N pieces run at the game's speed rule (from the start speed growing by bursts
/// around every hundred metres to the cap of 0.16), the stuck pause, and a margin.
long framesThroughCombo(std::size_t pieces, float startSpeed) {
    constexpr long kStartUp = 300;
    constexpr long kStuckAndMargin = 72 + 60;
    const double stuckAt = 19.2 * static_cast<double>(3 + pieces) - 5.0;
    double x = 0.0, meter = 0.0, speed = startSpeed;
    long frames = 0;
    while (x < stuckAt) {
        meter += 0.1;
        if (meter >= 100.0 && std::lround(meter) % 100 == 0) speed = std::min(speed + meter / 100000.0, 0.16);
        x += speed;
        ++frames;
    }
    return kStartUp + frames + kStuckAndMargin;
}

class BotPlaysCombo : public ::testing::TestWithParam<ComboRun> {};

// The whole course of a combo (4 + N pieces) ends in the stuck pause that lays the next one;
// the bot must reach it without a death at every speed a player meets it: from the start, from
// the speed of the first hundred metres (where a jump's length lies between the two ends), and
// at the top speed.
TEST_P(BotPlaysCombo, ReachesTheEndOfTheCourseAlive) {
    const ComboRun c = GetParam();
    const nlohmann::json all = combos();
    ASSERT_LT(static_cast<std::size_t>(c.combo), all.size());
    const std::size_t pieces = all[static_cast<std::size_t>(c.combo)].at("mdls").size();
    const float startSpeed = startSpeedOf(c.speed);
    const long frames = framesThroughCombo(pieces, startSpeed);
    const std::string speed = c.speed == Speed::top ? " --top-speed" : " --start-speed " + std::to_string(startSpeed);
    const GameRun run = playHeadless("--bot-skill 1 --combo " + std::to_string(c.combo) + " --seed 1 --frames " +
                                     std::to_string(frames) + speed);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.summary.is_object()) << run.output;
    EXPECT_EQ(run.summary.at("deaths"), 0) << run.summary.dump();
    EXPECT_EQ(run.summary.at("rebuilds").get<int>(), 1) << run.summary.dump();
    EXPECT_GT(run.summary.at("coin").get<int>(), 0) << run.summary.dump();
}

std::vector<ComboRun> everyComboAtEverySpeed() {
    std::vector<ComboRun> runs;
    for (int combo = 0; combo < static_cast<int>(combos().size()); ++combo)
        for (const Speed speed : {Speed::start, Speed::middle, Speed::top}) runs.push_back({combo, speed});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(EveryCombo, BotPlaysCombo, ::testing::ValuesIn(everyComboAtEverySpeed()),
                         [](const auto& info) {
                             return "combo" + std::to_string(info.param.combo) + "_" + nameOf(info.param.speed);
                         });

// A course is long: 10 to 16 names a combo, so a rebuild comes every 30 to 60 seconds.
TEST(Course, CombosAreLongAndEndOnTheirFirstPiece) {
    const nlohmann::json all = combos();
    EXPECT_GE(all.size(), 8u);
    for (const nlohmann::json& combo : all) {
        const nlohmann::json& names = combo.at("mdls");
        EXPECT_GE(names.size(), 10u) << combo.dump();
        EXPECT_LE(names.size(), 16u) << combo.dump();
        // The stuck pause stops the runner on the last piece: a plain one, like the first.
        EXPECT_EQ(names.front(), names.back()) << combo.dump();
    }
}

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
    // The draw is uniform with repeats: ten minutes of eight combos lay at least five of them.
    EXPECT_GE(s.at("combos_seen").get<int>(), 5) << s.dump();
}

// Ten minutes of a bot that errs now and then, from a first launch: every death opens the
// end screen, whatever the run was doing (a stuck pause, a magnet still pulling, a hint due).
TEST(BotLongRun, EveryDeathOfTenMinutesOpensTheEndScreen) {
    const GameRun run = playHeadless("--bot-skill 0.8 --frames 36000 --seed 6");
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
