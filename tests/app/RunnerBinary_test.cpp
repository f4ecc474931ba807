// Runs the real game binary the way a person or CI would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "../CommandLineAnswers.h"
#include "GameBinary.h"
#include "engine/render/Texture2D.h"
#include <cstdio>
#include <string>

namespace {

using Result = game_binary::Run;

Result runRunner(const std::string& args) {
    // Every run keeps its saves in a folder of its own, never in the user's.
    const std::string dataDir = ::testing::TempDir() + "runner-data-" + std::to_string(::getpid());
    return game_binary::run(std::string(RUNNER_BINARY) + " --data-dir " + dataDir + " " + args);
}

TEST(RunnerBinary, HeadlessRunPrintsItsSummaryLast) {
    const Result r = runRunner("--headless --frames 600 --summary");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json summary = nlohmann::json::parse(game_binary::lastLine(r.output));
    EXPECT_EQ(summary.at("frames"), 600);
    EXPECT_TRUE(summary.at("state").is_string());
    EXPECT_GT(summary.at("cpu_us_per_frame").get<double>(), 0.0);
    // The speed of the whole run, readable from outside.
    EXPECT_GT(summary.at("render_us_per_frame").get<double>(), 0.0);
    EXPECT_LT(summary.at("render_us_per_frame").get<double>(), summary.at("cpu_us_per_frame").get<double>() * 2.0);
    EXPECT_GT(summary.at("wall_s").get<double>(), 0.0);
    EXPECT_NEAR(summary.at("fps").get<double>() * summary.at("wall_s").get<double>(), 600.0, 1.0);
    // The splash video, turned pictures and gauges are drawn on the engine's canvas: the loop
    // never hands SDL the window, so it never waits there for the frame being drawn.
    EXPECT_EQ(summary.at("sdl_draws"), 0);
}

TEST(RunnerBinary, HeadlessScreenshotShowsTheScene) {
    const std::string file = ::testing::TempDir() + "runner-shot-" + std::to_string(::getpid()) + ".png";
    const Result r = runRunner("--headless --frames 120 --screenshot " + file + " --summary");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = engine::Texture2D::decode(bytes);
    ASSERT_TRUE(image) << "not a PNG: " << file;
    EXPECT_EQ(image->width(), 960);
    EXPECT_EQ(image->height(), 540);
    // Not blank: the sky at the top and the ground at the bottom differ.
    const engine::Color sky = image->pixel(480, 20);
    const engine::Color ground = image->pixel(480, 530);
    EXPECT_GT(std::abs(sky.b - ground.b) + std::abs(sky.r - ground.r), 0.3f);
    std::remove(file.c_str());
}

TEST(RunnerBinary, UnknownFlagIsAClearErrorAndNonZeroExit) {
    const Result r = runRunner("--headless --fly");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("unknown option '--fly'"), std::string::npos) << r.output;
}

TEST(RunnerBinary, HelpAndVersionAnswerOnStandardOutputAndBadFlagsOnStandardError) {
    expectCommandLineAnswers(RUNNER_BINARY, {
                                                {"--version", 0, "runner " RUNNER_VERSION "\n"},
                                                {"--help", 0, "usage: runner "},
                                                {"--fly", 2, ""},
                                            });
    EXPECT_EQ(std::string(RUNNER_VERSION).find_first_not_of("0123456789."), std::string::npos);
}

}  // namespace
