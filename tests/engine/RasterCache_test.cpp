// The raster cache keeps a document's pixels by its bytes and the scale, survives nothing
// damaged, and lets the sprite library skip rasterising on a later start.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/platform/Files.h"
#include "engine/render/RasterCache.h"
#include "engine/render/RasterWarmup.h"
#include "engine/render/SvgRaster.h"

using namespace engine;

namespace {

// Lets a unique_ptr own an SDL surface, which has to be released by SDL and not by delete. The
// pointer skips the call when it is null.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Rows are stepped in bytes by the pitch, which may be larger than the width times four, and only
// then is x counted in whole pixels. Holds for surfaces of 32 bits a pixel, with x and y inside
// them.
Uint32 pixelAt(const SDL_Surface& s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch)[x];
}

class RasterCaches : public ::testing::Test {
protected:
    // Draws the reference picture at half scale. A failure leaves the pointer null, and as an
    // ASSERT cannot be used in a constructor, tests check it themselves before they dereference
    // it.
    RasterCaches() {
        document = render_test::kQuadrantSvg;
        file = dir.write("quad.svg", document);
        std::string error;
        drawn.reset(rasteriseSvgPixels(file, 0.5f, error));
    }

    // Declared before the cache, which is built from its path. Members are destroyed in reverse
    // order, so the folder also outlives the cache and any write still under way.
    render_test::TempDir dir;
    std::string document;
    std::filesystem::path file;
    Surface drawn;
    RasterCache cache{dir.path() / "cache"};
};

TEST_F(RasterCaches, KeepsPixelsByTheDocumentAndTheScale) {
    ASSERT_TRUE(drawn);
    EXPECT_EQ(cache.find(document, {0.5f, 0, 0}), nullptr) << "nothing kept yet";
    ASSERT_TRUE(cache.store(document, {0.5f, 0, 0}, {100, 100}, *drawn));
    Vec2 size;
    const SharedSurface kept(cache.find(document, {0.5f, 0, 0}, &size));
    ASSERT_TRUE(kept);
    EXPECT_EQ(size, (Vec2{100, 100}));
    ASSERT_EQ(kept->w, drawn->w);
    ASSERT_EQ(kept->h, drawn->h);
    for (int y = 0; y < kept->h; ++y)
        for (int x = 0; x < kept->w; ++x) ASSERT_EQ(pixelAt(*kept, x, y), pixelAt(*drawn, x, y)) << x << "," << y;
    EXPECT_EQ(cache.find(document, {0.75f, 0, 0}), nullptr) << "another scale";
    // Half of 100 by 100 is also 50 by 50, yet asking by scale and asking by exact size must stay
    // separate keys even where they come to the same size.
    EXPECT_EQ(cache.find(document, {0.0f, 50, 50}), nullptr) << "an exact size is another key";
    EXPECT_EQ(cache.find(document + " ", {0.5f, 0, 0}), nullptr) << "another document";
    for (const auto& entry : std::filesystem::directory_iterator(cache.folder()))
        EXPECT_EQ(entry.path().extension(), ".raster") << "no temporary file left: " << entry.path();
}

TEST_F(RasterCaches, DamagedEntriesAreIgnored) {
    ASSERT_TRUE(drawn);
    const std::filesystem::path entry = cache.entryPath(document, {0.5f, 0, 0});
    // The header alone (what a start reads) is checked too; only a pixel's damage needs the pixels.
    const auto damage = [&](const char* what, bool headerStillReads, auto&& harm) {
        // Stored afresh for each kind of damage, so one harm never adds to the last. The peek that
        // follows proves the entry was good beforehand, so that a later refusal is due to the harm
        // alone.
        ASSERT_TRUE(cache.store(document, {0.5f, 0, 0}, {100, 100}, *drawn));
        ASSERT_TRUE(cache.peek(document, {0.5f, 0, 0})) << what;
        std::string bytes = readFile(entry).value_or("");
        harm(bytes);
        // The stream is a temporary, closed at the end of this statement, so the damaged bytes are
        // on disk before the cache reads them.
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(cache.find(document, {0.5f, 0, 0}), nullptr) << what;
        EXPECT_EQ(cache.peek(document, {0.5f, 0, 0}).has_value(), headerStillReads) << what;
    };
    damage("a flipped pixel bit", true, [](std::string& b) { b[b.size() - 7] ^= 0x10; });
    // The header is untouched here, yet the peek must fail as well: the file's length has to agree
    // with what the header says. The same goes for the extra byte two lines down.
    damage("cut short", false, [](std::string& b) { b.resize(b.size() - 100); });
    damage("cut inside the header", false, [](std::string& b) { b.resize(20); });
    damage("a byte too many", false, [](std::string& b) { b.push_back('x'); });
    damage("a foreign file", false, [](std::string& b) { b.assign(b.size(), 'z'); });
    damage("a huge size in the header", false, [](std::string& b) { b[40] = '\x7f'; b[41] = '\x7f'; });
    damage("a flipped bit in the opaque rows", false, [](std::string& b) { b[56] ^= 0x01; });
    damage("a flipped bit in the header's own check", false, [](std::string& b) { b[80] ^= 0x01; });
    damage("empty", false, [](std::string& b) { b.clear(); });
}

TEST_F(RasterCaches, TheHeaderSaysThePicturesShapeAndSize) {
    ASSERT_TRUE(drawn);
    EXPECT_FALSE(cache.peek(document, {0.5f, 0, 0})) << "nothing kept yet";
    // The document size is deliberately not the square one used elsewhere, so the check below
    // shows that it is kept as given and not worked out from the pixels.
    ASSERT_TRUE(cache.store(document, {0.5f, 0, 0}, {100, 80}, *drawn));
    const std::optional<RasterEntry> entry = cache.peek(document, {0.5f, 0, 0});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->shape, TextureShape::of(*drawn));
    EXPECT_EQ(entry->documentSize, (Vec2{100, 80}));
    EXPECT_FALSE(cache.peek(document, {0.75f, 0, 0})) << "another scale";
    EXPECT_FALSE(cache.peek(document + " ", {0.5f, 0, 0})) << "another document";
}

TEST_F(RasterCaches, PicturesHandedInAreFoundAtOnceAndWrittenBehind) {
    ASSERT_TRUE(drawn);
    // A copy, because the cache and its writer share the surface from here on, while the fixture
    // keeps its own for the comparisons.
    const SharedSurface handed = shareSurface(SDL_DuplicateSurface(drawn.get()));
    cache.storeLater(document, {0.5f, 0, 0}, {100, 100}, handed);
    // Found whether or not the writer has got to it yet: the surface handed in while its write
    // is queued, the one read back once it is written; the same pixels either way.
    const SharedSurface early = cache.find(document, {0.5f, 0, 0});
    ASSERT_TRUE(early);
    ASSERT_EQ(TextureShape::of(*early), TextureShape::of(*drawn));
    for (int y = 0; y < early->h; ++y)
        for (int x = 0; x < early->w; ++x) ASSERT_EQ(pixelAt(*early, x, y), pixelAt(*drawn, x, y)) << x << "," << y;
    ASSERT_TRUE(cache.peek(document, {0.5f, 0, 0}));
    EXPECT_EQ(cache.peek(document, {0.5f, 0, 0})->shape, TextureShape::of(*drawn));
    cache.finishWrites();
    EXPECT_TRUE(cache.writable());
    // Another cache over the folder (the next start) reads it from disk.
    const RasterCache next{cache.folder()};
    // Works only after finishWrites above: this cache has its own memory and knows nothing of what
    // was queued in the other one.
    const SharedSurface kept(next.find(document, {0.5f, 0, 0}));
    ASSERT_TRUE(kept);
    for (int y = 0; y < kept->h; ++y)
        for (int x = 0; x < kept->w; ++x) ASSERT_EQ(pixelAt(*kept, x, y), pixelAt(*drawn, x, y)) << x << "," << y;
}

TEST_F(RasterCaches, EndingWithWritesQueuedLeavesOnlyWholeEntries) {
    ASSERT_TRUE(drawn);
    constexpr int kEntries = 24;
    // The number in a trailing comment changes the bytes and not the picture, so every document
    // gets a key of its own.
    const auto documentFor = [&](int i) { return document + "<!-- " + std::to_string(i) + " -->"; };
    {
        const RasterCache ending{dir.path() / "ending"};
        for (int i = 0; i < kEntries; ++i)
            ending.storeLater(documentFor(i), {0.5f, 0, 0}, {100, 100}, shareSurface(SDL_DuplicateSurface(drawn.get())));
    }  // gone at once, with writes still queued
    const RasterCache next{dir.path() / "ending"};
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(next.folder())) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".raster") << "no temporary file left: " << entry.path();
    }
    // Destroying a cache must finish its queue and not drop it: all 24 pictures handed in have to
    // be there.
    EXPECT_EQ(files, kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const SharedSurface kept(next.find(documentFor(i), {0.5f, 0, 0}));
        ASSERT_TRUE(kept) << i;
        // The last pixel of the last row is compared, as it is the one that would suffer first if
        // an entry were cut short.
        EXPECT_EQ(pixelAt(*kept, drawn->w - 1, drawn->h - 1), pixelAt(*drawn, drawn->w - 1, drawn->h - 1)) << i;
    }
}

TEST_F(RasterCaches, AProducerWaitsWhileTooMuchIsQueued) {
    ASSERT_TRUE(drawn);
    for (int i = 0; i < 8; ++i)
        cache.storeLater(document + std::to_string(i), {0.5f, 0, 0}, {100, 100}, shareSurface(SDL_DuplicateSurface(drawn.get())));
    // With a limit of zero this returns only once the queue is empty, so it does the work of
    // finishWrites here.
    cache.waitWhileQueuedOver(0);
    // Nothing is queued any more: every entry is on disk for another cache to read.
    const RasterCache next{cache.folder()};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(next.find(document + std::to_string(i), {0.5f, 0, 0})) << i;
}

TEST_F(RasterCaches, PicturesThatCannotBeWrittenStayInMemory) {
    ASSERT_TRUE(drawn);
    // A plain file stands where the cache's parent folder should be, so the folder cannot be made
    // and each write fails.
    const auto notAFolder = dir.write("plain-file", "x");
    const RasterCache blocked{notAFolder / "cache"};
    blocked.storeLater(document, {0.5f, 0, 0}, {100, 100}, shareSurface(SDL_DuplicateSurface(drawn.get())));
    blocked.finishWrites();
    EXPECT_FALSE(blocked.writable());
    const SharedSurface kept(blocked.find(document, {0.5f, 0, 0}));
    ASSERT_TRUE(kept) << "a picture handed in is not lost";
    EXPECT_EQ(pixelAt(*kept, 10, 10), pixelAt(*drawn, 10, 10));
}

TEST_F(RasterCaches, TheLibraryReadsKeptPixelsOnTheNextStart) {
    // The library is shared by the whole process, so it is emptied first, and its cache and scale
    // are put back at the end for the tests that follow.
    auto& library = SpriteLibrary::shared();
    library.clear();
    library.setRasterScale(0.5f);
    const auto kept = std::make_shared<RasterCache>(dir.path() / "cache");
    library.setRasterCache(kept);
    const auto first = library.load(file);
    ASSERT_TRUE(first);
    // Loading only queues the picture. Without this wait the entry might not exist yet, or a late
    // write might replace the altered one stored below.
    kept->finishWrites();
    const std::filesystem::path entry = cache.entryPath(document, {0.5f, 0, 0});
    ASSERT_TRUE(std::filesystem::exists(entry));

    // A kept entry with other pixels (of the same size) shows that the next load reads it.
    Surface other(SDL_CreateRGBSurfaceWithFormat(0, drawn->w, drawn->h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(other.get(), nullptr, 0xff123456u);
    ASSERT_TRUE(cache.store(document, {0.5f, 0, 0}, {100, 100}, *other));
    // Drops the sprites in memory, so the next load has to go back to the cache.
    library.clear();
    const auto second = library.load(file);
    ASSERT_TRUE(second);
    const Color c = second->texture()->pixel(3, 3);
    EXPECT_NEAR(c.r, 0x12 / 255.0f, 0.01f);
    // The size comes from the document's 100 by 100 and not from the pixels, so drawing at half
    // scale leaves the sprite as large in the world as before.
    EXPECT_EQ(second->worldSize(), (Vec2{1.0f, 1.0f}));

    // A changed document is a new key: it is rasterised again.
    std::ofstream(file, std::ios::trunc) << render_test::squareSvg("#00ff00");
    library.clear();
    const auto third = library.load(file);
    ASSERT_TRUE(third);
    EXPECT_TRUE(render_test::near(third->texture()->pixel(3, 3), render_test::kGreen));
    library.setRasterCache(nullptr);
    library.setRasterScale(1.0f);
    library.clear();
}

TEST_F(RasterCaches, AWarmUpFillsTheCacheOnSeveralThreadsWithWhatTheLibraryWouldDraw) {
    // Some pictures in folders, one already kept, one that is not an SVG document at all.
    std::vector<std::filesystem::path> files;
    // Twelve pictures over three folders in two colours. The number added to each keeps the
    // documents distinct; without it there would be only two keys and far fewer pictures to draw.
    for (int i = 0; i < 12; ++i)
        files.push_back(dir.write("art/" + std::to_string(i % 3) + "/p" + std::to_string(i) + ".svg",
                                  render_test::squareSvg(i % 2 ? "#ff0000" : "#00ff00") + "<!-- " + std::to_string(i) + " -->"));
    files.push_back(dir.write("art/broken.svg", "not svg"));
    dir.write("art/notes.txt", "not a picture");
    // Thirteen at this point: the twelve and the broken one, which counts by its extension. It has
    // to be checked before the fixture's own file is added, as that lies outside this folder.
    EXPECT_EQ(svgFilesUnder(dir.path() / "art").size(), files.size()) << "only the SVG files, in every folder";
    ASSERT_TRUE(cache.store(document, {0.5f, 0, 0}, {100, 100}, *drawn));
    files.push_back(file);

    // Of 14 files 12 are drawn. The broken one fails again on the second run, and since only
    // pictures drawn are counted, that run returns 0.
    EXPECT_EQ(warmRasterCache(files, 0.5f, cache, 4), 12) << "the kept one and the broken one are not drawn";
    cache.finishWrites();
    EXPECT_EQ(warmRasterCache(files, 0.5f, cache, 4), 0) << "all kept now";

    // The library finds them and draws the same pixels as it would have.
    for (int i = 0; i < 12; ++i) {
        const std::string svg = readFile(files[static_cast<std::size_t>(i)]).value_or("");
        std::string error;
        const Surface direct(rasteriseSvgPixels(files[static_cast<std::size_t>(i)], 0.5f, error));
        const SharedSurface kept(cache.find(svg, {0.5f, 0, 0}));
        ASSERT_TRUE(direct && kept) << i;
        ASSERT_EQ(kept->w, direct->w);
        EXPECT_EQ(pixelAt(*kept, 5, 5), pixelAt(*direct, 5, 5)) << i;
        EXPECT_EQ(cache.peek(svg, {0.5f, 0, 0})->shape, TextureShape::of(*direct)) << i;
    }
}

}  // namespace
