// The world fills the window at every shape from 4:3 to 19.5:9: no column of the camera's plain
// colour shows at the frame's edges, on the intro, in a run, and right after a course rebuild.
#include <gtest/gtest.h>

#include "GameBinary.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

/// The camera's clear colour, as the app sets it: (0.53, 0.80, 0.95).
constexpr int kCameraRgb[3] = {135, 204, 242};

struct Shape {
    int width;
    int height;
};

struct Moment {
    const char* name;
    std::string args;  ///< what to run before the screenshot
};

/// How many runs of at least kStrip pixels of the camera's colour the frame's two outer columns
/// on each side hold (a strip of the plain colour, not a stray pixel of the art that matches).
constexpr int kStrip = 12;
int cameraPixelsAtTheEdges(const std::string& png, std::string& where) {
    SDL_Surface* const loaded = IMG_Load(png.c_str());
    if (!loaded) {
        where = std::string("cannot read ") + png + ": " + IMG_GetError();
        return -1;
    }
    SDL_Surface* const shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!shot) return -1;
    int found = 0;
    for (const int x : {0, 1, shot->w - 2, shot->w - 1}) {
        int run = 0;
        for (int y = 0; y < shot->h; ++y) {
            const auto* const row = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch;
            const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
            const int rgb[3] = {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
                                static_cast<int>(argb & 0xff)};
            const bool plain = std::abs(rgb[0] - kCameraRgb[0]) <= 2 && std::abs(rgb[1] - kCameraRgb[1]) <= 2 &&
                               std::abs(rgb[2] - kCameraRgb[2]) <= 2;
            run = plain ? run + 1 : 0;
            if (run == kStrip && found++ == 0)
                where = "first at (" + std::to_string(x) + ", " + std::to_string(y - kStrip + 1) + ")";
        }
    }
    SDL_FreeSurface(shot);
    return found;
}

/// Frames until a little after the first rebuild of combo 0 at the top speed (a constant
/// speed, so the frame does not depend on how the bot plays).
long framesAfterFirstRebuild() {
    std::ifstream in(RUNNER_SOURCE_DIR "/content/config/mdl.json");
    const std::size_t pieces = nlohmann::json::parse(in).at("combos").at(0).at("mdls").size();
    const double stuckAt = 19.2 * static_cast<double>(3 + pieces) - 5.0;
    constexpr long kStartUp = 200, kStuckPause = 72, kAfter = 45;
    return kStartUp + static_cast<long>(stuckAt / 0.16) + kStuckPause + kAfter;
}

class ScreenCover : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenCover, NoCameraColourAtTheEdges) {
    const Shape shape = GetParam();
    const Moment moments[] = {
        // A first launch shows the splash; the bot passes it and starts the intro's count-down.
        {"intro", "--autoplay --bot-skill 1 --seed 1 --frames 300"},
        {"run", "--autoplay --bot-skill 1 --seed 1 --frames 700"},
        {"after the rebuild",
         "--autoplay --bot-skill 1 --seed 1 --combo 0 --top-speed --frames " + std::to_string(framesAfterFirstRebuild())},
    };
    const std::string base = ::testing::TempDir() + "runner-cover-" + std::to_string(::getpid()) + "-" +
                             std::to_string(shape.width) + "x" + std::to_string(shape.height);
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        const std::string dataDir = base + "-data";
        const std::string png = base + ".png";
        std::filesystem::remove_all(dataDir);
        const game_binary::Run run = game_binary::run(
            std::string(RUNNER_BINARY) + " --headless --summary --window " + std::to_string(shape.width) + "x" +
            std::to_string(shape.height) + " --data-dir " + dataDir + " --screenshot " + png + " " + moment.args);
        std::filesystem::remove_all(dataDir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(run.summary.is_object()) << run.output;
        if (std::string(moment.name) == "intro") {
            EXPECT_EQ(run.summary.at("screens").back(), "UIIntro");
        }
        if (std::string(moment.name) == "after the rebuild") {
            EXPECT_EQ(run.summary.at("rebuilds"), 1) << run.summary.dump();
            EXPECT_EQ(run.summary.at("deaths"), 0) << run.summary.dump();
        }
        std::string where;
        EXPECT_EQ(cameraPixelsAtTheEdges(png, where), 0) << where;
        std::filesystem::remove(png);
    }
}

INSTANTIATE_TEST_SUITE_P(FourToThreeUpToNineteenAndAHalfToNine, ScreenCover,
                         ::testing::Values(Shape{1920, 1080}, Shape{1280, 720}, Shape{2340, 1080}, Shape{1600, 1200}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
