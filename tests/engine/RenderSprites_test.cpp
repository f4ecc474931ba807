/*
 * Loads small art files without a window and checks the resulting pixels, sizes and log lines.
 * Each fixture test writes its files to a temporary folder, loads them through loadSprite and
 * looks at the sprite's texture, or at the captured log when the load must fail. The sprite
 * library is shared by the whole process and keeps both sprites and failures, so the fixture
 * clears it before and after each test. The last test skips the library and decodes bytes from
 * memory.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace render_test;

namespace {

/// Loads sprites without any window, at a raster scale of the test's choosing.
class RenderSprites : public ::testing::Test {
protected:
    RenderSprites() { SpriteLibrary::shared().clear(); }
    ~RenderSprites() override {
        SpriteLibrary::shared().clear();
        // Tests here change the scale, which would alter the pixel size of SVG art loaded by
        // whatever runs next in this process.
        SpriteLibrary::shared().setRasterScale(1.0f);
    }

    /// Writes a PNG of `w` x `h` pixels, all of one colour.
    std::filesystem::path writePng(const std::string& name, int w, int h, Uint32 argb) const {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // The value is written as a raw pixel, which matches `argb` because the surface is
        // ARGB8888: 0xff00ff00 is opaque green.
        SDL_FillRect(surface, nullptr, argb);
        const auto file = art.path() / name;
        // EXPECT rather than ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns a path. It also lets the surface be freed after a failure.
        EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0);
        SDL_FreeSurface(surface);
        return file;
    }

    TempDir art;
};

struct SvgCase {
    const char* name;
    const char* svg;
    float scale;
    // In texture pixels, after the raster scale.
    int expectedWidth;
    int expectedHeight;
};

TEST_F(RenderSprites, SvgIsRasterisedAtTheScreenScaleWithTheSameWorldSize) {
    const SvgCase cases[] = {
        {"design size", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="red"/></svg>)", 1.0f, 200, 100},
        {"half-size window", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="red"/></svg>)", 0.5f, 100, 50},
        {"large window", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="red"/></svg>)", 2.0f, 400, 200},
        {"view box only", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 150"><rect width="300" height="150" fill="red"/></svg>)", 1.0f, 300, 150},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before loading, since the SVG is rasterised for the scale in force at that time. At
        // 0.5 the 200 x 100 art becomes 100 x 50 pixels, and 100 / 0.5 / 100 still gives a width
        // of 2 world units.
        SpriteLibrary::shared().setRasterScale(c.scale);
        // A new file name for each case, so that none is answered with the sprite kept from the
        // case before.
        const auto sprite = loadSprite(art.write("art" + std::to_string(++n) + ".svg", c.svg));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->texture()->width(), c.expectedWidth);
        EXPECT_EQ(sprite->texture()->height(), c.expectedHeight);
        EXPECT_EQ(sprite->rect(), (RectI{0, 0, c.expectedWidth, c.expectedHeight}));
        EXPECT_FLOAT_EQ(sprite->worldSize().x, c.expectedWidth / c.scale / 100.0f);
        EXPECT_FLOAT_EQ(sprite->worldSize().y, c.expectedHeight / c.scale / 100.0f);
        EXPECT_EQ(sprite->pivot(), (Vec2{0.5f, 0.5f}));
        EXPECT_TRUE(near(sprite->texture()->pixel(c.expectedWidth / 2, c.expectedHeight / 2), kRed));
    }
}

TEST_F(RenderSprites, SvgKeepsStraightAlphaAndTransparentBackground) {
    const auto sprite = loadSprite(art.write(
        "glow.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                    R"(<rect x="25" y="25" width="50" height="50" fill="#ff8000" fill-opacity="0.5"/></svg>)"));
    ASSERT_TRUE(sprite);
    const Color inside = sprite->texture()->pixel(50, 50);
    // The colour is not multiplied by its opacity; premultiplied it would read (0.5, 0.25, 0,
    // 0.5).
    EXPECT_TRUE(near(inside, Color{1.0f, 0.5f, 0.0f, 0.5f})) << inside;
    EXPECT_EQ(sprite->texture()->pixel(5, 5).a, 0.0f);
}

TEST_F(RenderSprites, PngIsReadAtItsSizeWithCentrePivotAndHundredPixelsPerUnit) {
    const auto sprite = loadSprite(writePng("coin.png", 64, 32, 0xff00ff00));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), (RectI{0, 0, 64, 32}));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(near(sprite->texture()->pixel(10, 10), kGreen));
}

TEST_F(RenderSprites, LoadsAreKeptByPath) {
    const auto file = art.write("a.svg", squareSvg("#ffffff"));
    const auto first = loadSprite(file);
    ASSERT_TRUE(first);
    // Another spelling of the same path must find the kept sprite, not load a second one.
    EXPECT_EQ(loadSprite(art.path() / "." / "a.svg"), first);
    EXPECT_EQ(SpriteLibrary::shared().size(), 1u);
    SpriteLibrary::shared().clear();
    // `first` still holds the old sprite, so its address cannot be reused and a different pointer
    // really means a new load.
    EXPECT_NE(loadSprite(file), first);
}

struct BadFileCase {
    const char* name;
    const char* file;
    const char* content;  // nullptr: the file is not written
};

TEST_F(RenderSprites, MissingOrBrokenFilesAreRefusedWithTheirName) {
    // The cases fail at different stages: no file, no XML, an empty file, a drawing without any
    // size, a valid PNG signature with no image behind it, and an extension that is not known.
    const BadFileCase cases[] = {
        {"missing svg", "missing.svg", nullptr},
        {"missing png", "missing.png", nullptr},
        {"not xml", "broken.svg", "this is not an svg"},
        {"empty svg", "empty.svg", ""},
        {"svg without size", "sizeless.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)"},
        {"png with garbage", "broken.png", "\x89PNG\r\n\x1a\nnot really"},
        {"unknown type", "picture.bmpx", "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string still writes a file, so "empty svg" is a different case from a missing
        // one.
        const auto file = c.content ? art.write(c.file, c.content) : art.path() / c.file;
        CapturedLog log;
        EXPECT_EQ(loadSprite(file), nullptr);
        // Must stop the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().front().level, LogLevel::Error);
        EXPECT_TRUE(log.contains(file.string())) << log.lines().front().message;
    }
    // Failures are not counted as kept sprites.
    EXPECT_EQ(SpriteLibrary::shared().size(), 0u);
}

// Two limits are met separately. 9000 x 10 is only 90,000 pixels but too long on one side; 8000 x
// 8000 has shorter sides but 64 million pixels. The size that counts is the rasterised one: 3000
// at scale 3 is 9000 a side.
TEST_F(RenderSprites, ASpriteTooLargeIsRefusedBeforeItIsRasterised) {
    const struct {
        const char* name;
        const char* size;
        float scale;
    } cases[] = {
        {"huge", R"(width="100000" height="100000")", 1.0f},
        {"one side too long", R"(width="9000" height="10")", 1.0f},
        {"too many pixels", R"(width="8000" height="8000")", 1.0f},
        {"fine at 1, too large at the raster scale", R"(width="3000" height="3000")", 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteLibrary::shared().setRasterScale(c.scale);
        const auto file = art.write(std::string(c.name) + ".svg",
                                    std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + c.size +
                                        R"(><rect width="10" height="10" fill="red"/></svg>)");
        CapturedLog log;
        EXPECT_EQ(loadSprite(file), nullptr);
        // The second load must fail as well, but without adding a second log line.
        EXPECT_EQ(loadSprite(file), nullptr);
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << "the failure is remembered, not met again";
        EXPECT_NE(lines[0].message.find(file.string()), std::string::npos) << lines[0].message;
        EXPECT_NE(lines[0].message.find("larger than"), std::string::npos) << lines[0].message;
    }
    // The last case left the scale at 3, which would rasterise this art at 5760 x 3240.
    SpriteLibrary::shared().setRasterScale(1.0f);
    const auto fine = art.write("fine.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080"><rect width="10" height="10"/></svg>)");
    EXPECT_TRUE(loadSprite(fine)) << "the widest art there is still loads";
}

TEST_F(RenderSprites, ABrokenFileIsReadOnceUntilItChanges) {
    const auto file = art.write("broken.svg", "<svg oops");
    CapturedLog log;
    EXPECT_EQ(loadSprite(file), nullptr);
    EXPECT_EQ(loadSprite(file), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    // The library is not cleared in between, so the change to the file alone must make it forget
    // the failure.
    art.write("broken.svg", squareSvg("#0000ff"));
    EXPECT_NE(loadSprite(file), nullptr) << "a changed file is read again";
}

TEST_F(RenderSprites, FixedFileLoadsAfterAFailure) {
    const auto file = art.path() / "late.svg";
    {
        CapturedLog quiet;
        EXPECT_EQ(loadSprite(file), nullptr);
    }
    // A file that was missing is looked for again once it exists, again without clearing the
    // library.
    art.write("late.svg", squareSvg("#00ff00"));
    EXPECT_NE(loadSprite(file), nullptr);
}

}  // namespace

namespace {

TEST(RenderTextureDecode, JpegBytesDecodeAtTheirSize) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xff0000ffu);
    // The memory stream cannot grow, so the buffer is made far larger than a 16 x 8 picture needs.
    std::vector<std::uint8_t> bytes(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 keeps the stream open after saving, because its position is still needed: it is the
    // number of bytes written, and the buffer is cut to it before decoding.
    ASSERT_EQ(IMG_SaveJPG_RW(surface, out, 0, 95), 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);

    const auto texture = Texture2D::decode(bytes);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 16);
    EXPECT_EQ(texture->height(), 8);
    // JPEG is lossy, so the colour gets a wider tolerance than the PNG checks.
    EXPECT_TRUE(near(texture->pixel(8, 4), kBlue, 0.05f)) << texture->pixel(8, 4);
}

}  // namespace
