// Ground tiles laid as the course lays them must meet exactly at every window size: no
// column (or row) between two tiles that stands out from both its neighbours. A loud
// background makes any gap or partly covered edge show.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderFixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

const std::filesystem::path kArt = std::filesystem::path(RUNNER_SOURCE_DIR) / "content" / "sprites" / "platforms";
constexpr Color kMagenta{1, 0, 1, 1};

float difference(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

/// Lines (columns when `vertical`, else rows) within the box that differ from both
/// neighbours along most of their length: what a seam between two tiles looks like.
std::vector<int> seams(const engine::Texture2D& shot, int left, int top, int right, int bottom, bool vertical) {
    std::vector<int> found;
    const int from = vertical ? left : top, to = vertical ? right : bottom;
    const int along0 = vertical ? top : left, along1 = vertical ? bottom : right;
    for (int line = from + 1; line < to - 1; ++line) {
        int odd = 0;
        for (int a = along0; a < along1; ++a) {
            const auto at = [&](int l) { return vertical ? shot.pixel(l, a) : shot.pixel(a, l); };
            const Color here = at(line);
            if (difference(here, at(line - 1)) > 0.12f && difference(here, at(line + 1)) > 0.12f) ++odd;
        }
        if (odd * 4 >= (along1 - along0) * 3) found.push_back(line);
    }
    return found;
}

struct SeamCase {
    int width;
    int height;
    float cameraX;  // the camera scrolls: tiles land on every fraction of a pixel
};

class RenderSeams : public ::testing::TestWithParam<SeamCase> {};

TEST_P(RenderSeams, GroundTilesMeetWithoutASeam) {
    const SeamCase c = GetParam();
    engine::SpriteLibrary::shared().clear();
    render_test::TempDir shots;
    engine::Engine engine;
    engine::RenderService render{engine::WindowOptions{.width = c.width, .height = c.height, .title = "seams", .headless = true}};
    engine.addService(render);
    auto& eye = engine.scene().createObject("camera");
    eye.transform().setPosition({c.cameraX, 0, 0});
    eye.addComponent<engine::Camera>().setBackground(kMagenta);

    // Two rows of tiles one world unit apart, as the course's ground pieces hold them, for
    // both themes.
    for (const auto& [theme, y] : {std::pair{"beach", -2.5f}, std::pair{"street", 1.5f}}) {
        const auto top = engine::loadSprite(kArt / theme / "ground_top.svg");
        const auto fill = engine::loadSprite(kArt / theme / "ground_fill.svg");
        ASSERT_TRUE(top && fill);
        auto& ground = engine.scene().createObject("ground");
        ground.transform().setPosition({c.cameraX * 0.37f, y, 0});
        for (int i = -14; i <= 14; ++i) {
            const float x = static_cast<float>(i) - 0.1f;
            auto& t = engine.scene().createObject("t", &ground.transform());
            t.transform().setLocalPosition({x, 0.58f, 0});
            t.addComponent<engine::SpriteRenderer>(top);
            auto& f = engine.scene().createObject("f", &ground.transform());
            f.transform().setLocalPosition({x, -0.42f, 0});
            f.addComponent<engine::SpriteRenderer>(fill);
        }
    }
    engine.step();
    const auto file = shots.path() / "frame.png";
    ASSERT_TRUE(render.saveScreenshot(file));
    const auto shot = engine::Texture2D::decode(render_test::readBytes(file));
    ASSERT_TRUE(shot);

    const float ppu = static_cast<float>(c.height) / 10.8f;
    const auto screenY = [&](float worldY) { return static_cast<int>(std::lround(c.height * 0.5f - worldY * ppu)); };
    for (const float groundY : {-2.5f, 1.5f}) {
        // The solid part of the top tiles (below their ragged upper edge) and the fill tiles.
        const int topRows = screenY(groundY + 0.58f + 0.2f), fillBottom = screenY(groundY - 0.92f) - 2;
        const int boundary = screenY(groundY + 0.08f);
        const std::vector<int> columns = seams(*shot, 2, topRows, c.width - 2, fillBottom, true);
        EXPECT_TRUE(columns.empty()) << c.width << "x" << c.height << " camera " << c.cameraX << ": a seam at column "
                                     << (columns.empty() ? -1 : columns.front()) << " of " << columns.size();
        const std::vector<int> rows = seams(*shot, 2, boundary - 4, c.width - 2, boundary + 4, false);
        EXPECT_TRUE(rows.empty()) << c.width << "x" << c.height << " camera " << c.cameraX << ": a seam at row "
                                  << (rows.empty() ? -1 : rows.front());
        // Nothing of the background shows through the ground.
        int magenta = 0;
        for (int y = topRows; y < fillBottom; ++y)
            for (int x = 0; x < c.width; x += 1)
                if (render_test::near(shot->pixel(x, y), kMagenta, 0.25f)) ++magenta;
        EXPECT_EQ(magenta, 0) << c.width << "x" << c.height << " camera " << c.cameraX;
    }
    engine.removeService(render);
    engine::SpriteLibrary::shared().clear();
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderSeams,
                         ::testing::Values(SeamCase{1280, 720, 0.0f}, SeamCase{1280, 720, 0.0137f},
                                           SeamCase{1280, 720, 3.4071f}, SeamCase{960, 540, 0.219f},
                                           SeamCase{1920, 1080, 1.003f}, SeamCase{2340, 1080, 0.5f},
                                           SeamCase{1600, 1200, 2.777f}));

}  // namespace
