// What the renderer skips and how it copies: pictures off the screen or hidden under an
// opaque full-screen picture are not drawn (not even uploaded), uploaded pixels are dropped
// and made again for a new renderer, opaque rows are copied and the rest blended, and a
// scaled vector sprite is drawn from a copy rasterised at its drawn size.

#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;
using namespace render_test;

namespace {

// Through SDL's own drawing, as with an accelerated renderer: what is uploaded and dropped.
class RenderDraws : public RenderFixture {
protected:
    RenderDraws() : RenderFixture(false) {}
};

TEST_F(RenderDraws, PicturesOffTheScreenAreNeitherDrawnNorUploaded) {
    const auto red = sprite("red.svg", squareSvg("#ff0000"));
    const auto blue = sprite("blue.svg", squareSvg("#0000ff"));
    place(red, {0, 0, 0});
    place(blue, {12.0f, 0, 0});  // the view is 19.2 units wide: 9.6 each side
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(480, 270), kRed));
    EXPECT_FALSE(red->texture()->holdsPixels()) << "uploaded pixels are dropped";
    EXPECT_TRUE(blue->texture()->holdsPixels()) << "a picture off the screen is never uploaded";
}

TEST_F(RenderDraws, AnOpaquePictureOverTheScreenHidesWhatLiesUnder) {
    const auto under = sprite("under.svg", squareSvg("#ff0000"));
    const auto wall = sprite("wall.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="1100">)"
                                         R"(<rect width="2000" height="1100" fill="#00ff00"/></svg>)");
    const auto over = sprite("over.svg", squareSvg("#0000ff"));
    place(under, {0, 0, 0}, -10);
    place(wall, {0, 0, 0}, -5);
    place(over, {2, 0, 0}, 0);
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(480, 270), kGreen));
    EXPECT_TRUE(near(shot->pixel(580, 270), kBlue));
    EXPECT_TRUE(near(shot->pixel(5, 5), kGreen)) << "no background shows";
    EXPECT_TRUE(under->texture()->holdsPixels()) << "the hidden picture is skipped";
}

TEST_F(RenderDraws, OpaqueRowsTransparentRowsAndHalfRowsAllDrawRight) {
    // Top quarter empty, then a half-transparent quarter, then opaque red.
    const auto banded = sprite("banded.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                             R"(<rect y="25" width="100" height="25" fill="#ffffff" fill-opacity="0.5"/>)"
                                             R"(<rect y="50" width="100" height="50" fill="#ff0000"/></svg>)");
    EXPECT_EQ(banded->texture()->opaqueRowsFrom(), 25);
    EXPECT_EQ(banded->texture()->opaqueRowCount(), 25);
    EXPECT_EQ(banded->texture()->shownRowsFrom(), 12);  // 12.5 rows at half scale
    SpriteRenderer& r = place(banded, {0, 0, 0});
    for (const float opacity : {1.0f, 0.5f}) {
        r.setColor({1, 1, 1, opacity});
        const auto shot = frame();
        // 50 pixels a unit: the sprite covers 455..505 across, 245..295 down.
        EXPECT_TRUE(near(shot->pixel(480, 250), kSky)) << opacity;
        const Color half = shot->pixel(480, 262);
        EXPECT_NEAR(half.r, kSky.r + (1.0f - kSky.r) * 0.5f * opacity, 0.03f) << opacity;
        const Color solid = shot->pixel(480, 285);
        EXPECT_NEAR(solid.r, kSky.r + (1.0f - kSky.r) * opacity, 0.03f) << opacity;
        EXPECT_NEAR(solid.g, kSky.g * (1.0f - opacity), 0.03f) << opacity;
    }
}

TEST_F(RenderDraws, DroppedPixelsAreMadeAgainForANewRenderer) {
    const auto red = sprite("red.svg", squareSvg("#ff0000"));
    place(red, {0, 0, 0});
    EXPECT_TRUE(near(frame()->pixel(480, 270), kRed));
    ASSERT_FALSE(red->texture()->holdsPixels());
    EXPECT_TRUE(near(red->texture()->pixel(10, 10), kRed)) << "read back from the file for tools";

    // A second window: its renderer uploads the same texture again.
    engine.removeService(render);
    RenderService other{WindowOptions{.width = 960, .height = 540, .title = "again", .headless = true, .engineCanvas = false}};
    engine.addService(other);
    engine.step();
    const auto file = art.path() / "again.png";
    ASSERT_TRUE(other.saveScreenshot(file));
    EXPECT_TRUE(near(Texture2D::decode(readBytes(file))->pixel(480, 270), kRed));
    engine.removeService(other);
    engine.addService(render);
}

TEST_F(RenderDraws, AScaledVectorSpriteIsDrawnFromACopyAtItsDrawnSize) {
    const auto quad = sprite("quad.svg", kQuadrantSvg);
    SpriteRenderer& r = place(quad, {0, 0, 0});
    r.transform().setLocalScale({1.5f, 1.2f, 1});
    const Vec2 screen = render.screenSize();
    for (int i = 0; i < SpriteAtSize::kSteadyDraws + 1; ++i) frame();
    const std::optional<SpriteDraw> d = r.placement(*camera, screen);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->texture->width(), 75);  // 1.5 units at 50 pixels a unit
    EXPECT_EQ(d->texture->height(), 60);
    EXPECT_EQ(d->target.w, 75.0f);
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(480 - 30, 270 - 20), kRed, 0.05f));
    EXPECT_TRUE(near(shot->pixel(480 + 30, 270 + 20), kWhite, 0.05f));

    // A scale that changes every frame keeps stretching the sprite itself.
    for (int i = 0; i < 5; ++i) {
        r.transform().setLocalScale({1.0f + 0.1f * static_cast<float>(i), 1.0f, 1});
        frame();
    }
    EXPECT_EQ(r.placement(*camera, screen)->texture, quad->texture().get());
}

}  // namespace
