// Pictures let their pixels go while they are not drawn and come back the same when drawn
// again: released by hand, after a while unseen, sooner when a copy at another size stands
// in for them, and to keep within the held budget before a new scene is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/RasterCache.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;
using namespace render_test;

namespace {

/// A wide picture, 1000 x 500 units (500 x 250 pixels in the 960 x 540 window), in one colour.
std::string wideSvg(const char* fill) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="500">)") +
           R"(<rect width="1000" height="500" fill=")" + fill + R"("/></svg>)";
}

class TextureResidency : public RenderFixture {
protected:
    ~TextureResidency() override {
        library.setHeldBudget(-1);
        library.setRasterCache(nullptr);
    }

    /// Steps `n` frames without reading them back.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }

    /// Every pixel of the screenshots `a` and `b` inside `area` is the same.
    static void expectSamePixels(const Texture2D& a, const Texture2D& b, RectI area) {
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) {
                const Color p = a.pixel(x, y), q = b.pixel(x, y);
                ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) << x << "," << y;
            }
    }

    SpriteLibrary& library = SpriteLibrary::shared();
};

TEST_F(TextureResidency, AReleasedPictureIsMadeAgainWithTheSamePixels) {
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "from the raster cache" : "from the file");
        library.clear();
        std::shared_ptr<RasterCache> cache;
        if (cached) {
            cache = std::make_shared<RasterCache>(art.path() / "cache");
            library.setRasterCache(cache);
        }
        const auto quad = sprite(cached ? "cached.svg" : "plain.svg", kQuadrantSvg);
        ASSERT_TRUE(quad);
        SpriteRenderer& r = place(quad, {0, 0, 0});
        const auto before = frame();
        const Texture2D& texture = *quad->texture();
        ASSERT_GT(texture.heldBytes(), 0);
        EXPECT_TRUE(texture.release());
        EXPECT_FALSE(texture.uploaded());
        EXPECT_FALSE(texture.holdsPixels());
        EXPECT_EQ(texture.heldBytes(), 0);
        const auto after = frame();
        EXPECT_GT(texture.heldBytes(), 0) << "drawn again, made again";
        expectSamePixels(*before, *after, {440, 230, 80, 80});
        EXPECT_TRUE(near(after->pixel(470, 260), kRed));
        EXPECT_TRUE(near(after->pixel(490, 280), kWhite));
        if (cache) cache->finishWrites();
        r.gameObject().setActive(false);
    }
}

TEST_F(TextureResidency, AStartWithAWarmCacheReadsOnlyWhatItDraws) {
    auto cache = std::make_shared<RasterCache>(art.path() / "cache");
    library.setRasterCache(cache);
    const auto file = art.write("quad.svg", kQuadrantSvg);
    const auto drawnFirst = loadSprite(file);
    ASSERT_TRUE(drawnFirst);
    EXPECT_EQ(drawnFirst->texture()->heldBytes(), 0) << "a new picture goes to the cache, not into the texture";
    cache->finishWrites();
    const TextureShape shape = drawnFirst->texture()->shape();

    library.clear();
    const auto again = loadSprite(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->texture()->shape(), shape) << "the entry's header says what its pixels are";
    EXPECT_EQ(again->texture()->heldBytes(), 0) << "nothing read but the header";
    place(again, {0, 0, 0});
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(470, 260), kRed));
    EXPECT_TRUE(near(shot->pixel(470, 280), kBlue));
    EXPECT_GT(again->texture()->heldBytes(), 0);
}

TEST_F(TextureResidency, PicturesNotDrawnForAWhileLetTheirPixelsGo) {
    const auto red = sprite("red.svg", squareSvg("#ff0000"));
    const auto blue = sprite("blue.svg", squareSvg("#0000ff"));
    place(red, {-2, 0, 0});
    SpriteRenderer& shown = place(blue, {2, 0, 0});
    steps(1);
    ASSERT_GT(blue->texture()->heldBytes(), 0);
    shown.setEnabled(false);
    steps(SpriteLibrary::kIdleFrames - 1);
    EXPECT_GT(blue->texture()->heldBytes(), 0) << "not yet";
    steps(SpriteLibrary::kSweepFrames);
    EXPECT_EQ(blue->texture()->heldBytes(), 0) << "by the sweep after";
    EXPECT_GT(red->texture()->heldBytes(), 0) << "drawn every frame";
    shown.setEnabled(true);
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(580, 270), kBlue));
    EXPECT_TRUE(near(shot->pixel(380, 270), kRed));
}

TEST_F(TextureResidency, APictureDrawnFromACopyAtItsSizeLetsItsOwnPixelsGoSoon) {
    const auto quad = sprite("quad.svg", kQuadrantSvg);
    SpriteRenderer& r = place(quad, {0, 0, 0});
    r.transform().setLocalScale({1.5f, 1.2f, 1});
    steps(SpriteAtSize::kSteadyDraws);
    const std::optional<SpriteDraw> d = r.placement(*camera, render.screenSize());
    ASSERT_TRUE(d);
    ASSERT_NE(d->texture, quad->texture().get()) << "drawn from a copy";
    steps(std::max(SpriteLibrary::kReplacedIdleFrames, SpriteLibrary::kSweepFrames));
    EXPECT_EQ(quad->texture()->heldBytes(), 0);
    EXPECT_GT(d->texture->heldBytes(), 0);
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(480 - 30, 270 - 20), kRed, 0.05f));
    EXPECT_TRUE(near(shot->pixel(480 + 30, 270 + 20), kWhite, 0.05f));

    // Drawn at its own size by another drawer since, it waits the usual while.
    SpriteRenderer& own = place(quad, {4, 0, 0});
    steps(1);
    ASSERT_GT(quad->texture()->heldBytes(), 0);
    own.setEnabled(false);
    steps(std::max(SpriteLibrary::kReplacedIdleFrames, SpriteLibrary::kSweepFrames) + 1);
    EXPECT_GT(quad->texture()->heldBytes(), 0);
    steps(SpriteLibrary::kIdleFrames);
    EXPECT_EQ(quad->texture()->heldBytes(), 0);
}

TEST_F(TextureResidency, TheHeldBudgetMakesRoomBeforeANewSceneIsDrawn) {
    const auto a = sprite("a.svg", wideSvg("#ff0000"));
    const auto b = sprite("b.svg", wideSvg("#00ff00"));
    const long long one = a->texture()->shape().pixelBytes();
    ASSERT_EQ(one, 500LL * 250 * 4);
    library.setHeldBudget(one * 3 / 2);
    SpriteRenderer& first = place(a, {0, 0, 0});
    steps(1);
    ASSERT_GT(a->texture()->heldBytes(), 0);

    // Asked for room for b alone, a goes before b is made.
    const std::vector<const Texture2D*> wanted{b->texture().get()};
    library.makeRoom(wanted);
    EXPECT_EQ(a->texture()->heldBytes(), 0);
    EXPECT_EQ(b->texture()->heldBytes(), 0);

    // The scene changes: the frame that draws b leaves a out, and the budget holds.
    steps(1);
    ASSERT_GT(a->texture()->heldBytes(), 0) << "a is drawn again";
    first.setEnabled(false);
    SpriteRenderer& second = place(b, {0, 0, 0});
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(480, 270), kGreen));
    EXPECT_EQ(a->texture()->heldBytes(), 0);
    EXPECT_GT(b->texture()->heldBytes(), 0);
    EXPECT_LE(library.heldBytes(), library.heldBudget());

    // What a frame draws stays, whatever the budget.
    first.setEnabled(true);
    first.transform().setPosition({0, 2, 0});
    second.transform().setPosition({0, -2, 0});
    steps(3);
    EXPECT_GT(a->texture()->heldBytes(), 0);
    EXPECT_GT(b->texture()->heldBytes(), 0);
}

TEST_F(TextureResidency, CopiesAtOtherSizesAreKeptUpToTheirByteCap) {
    const auto square = sprite("square.svg", squareSvg("#ff8000"));
    constexpr int kSide = 2048;
    constexpr long long kCopyBytes = static_cast<long long>(kSide) * kSide * 4;
    const int fit = static_cast<int>(SpriteLibrary::kKeptSizedBytes / kCopyBytes);
    ASSERT_GE(fit, 1);
    std::vector<std::shared_ptr<const Sprite>> made;
    for (int i = 0; i <= fit; ++i) {
        made.push_back(library.atSize(*square, kSide, kSide - i));
        ASSERT_TRUE(made.back());
        made.back().reset();  // nobody else holds it: the library alone decides
    }
    EXPECT_EQ(library.atSize(*square, kSide, kSide, false), nullptr) << "the copy used longest ago went";
    for (int i = 1; i <= fit; ++i) EXPECT_NE(library.atSize(*square, kSide, kSide - i, false), nullptr) << i;
}

}  // namespace

TEST_F(TextureResidency, ANewSceneLetsTheOldOnesPicturesGoBeforeItsOwnAreMade) {
    library.setHeldBudget(0);  // no budget: only the scene change lets go
    const auto a = sprite("old.svg", wideSvg("#ff0000"));
    const auto b = sprite("new.svg", wideSvg("#00ff00"));
    SpriteRenderer& old = place(a, {0, 0, 0});
    steps(1);
    ASSERT_GT(a->texture()->heldBytes(), 0);

    // Another scene without telling: the old one's picture stays until it has been idle a while.
    old.setEnabled(false);
    SpriteRenderer& next = place(b, {0, 0, 0});
    steps(1);
    EXPECT_GT(a->texture()->heldBytes(), 0);

    // Told, the next frame lets go of what it does not draw, and draws the new scene.
    old.setEnabled(true);
    next.setEnabled(false);
    steps(1);
    old.setEnabled(false);
    next.setEnabled(true);
    library.sceneChanges();
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(480, 270), kGreen));
    EXPECT_EQ(a->texture()->heldBytes(), 0);
    EXPECT_GT(b->texture()->heldBytes(), 0);

    // Once: the frame after keeps what is held as before.
    old.setEnabled(true);
    steps(1);
    next.setEnabled(false);
    steps(1);
    EXPECT_GT(b->texture()->heldBytes(), 0);
}

