// The engine's software canvas against SDL's software renderer: the same calls on the same
// pixels come out the same (within 1 per channel), whatever the number of strips or the thread
// that draws them, and a whole frame of the engine drawn on the canvas matches the one SDL draws.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RenderFixture.h"
#include "engine/jobs/JobSystem.h"
#include "engine/render/FrameDrawer.h"
#include "engine/render/PixelRuns.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderPass.h"
#include "engine/render/SoftwareCanvas.h"

using namespace engine;
using namespace render_test;

namespace {

// Drawing calls are described once as lists of Draw records, then replayed on SDL by drawnBySdl
// and on the canvas by record, starting from the same backgroundPixels, and the resulting ARGB
// pixels are compared by firstDifference. Recording and drawing are separate steps on the canvas,
// so the picture must stay alive between them. The hand-written cases() and the seeded randomDraws
// over artPixels feed the tests of strips, threads, the reference drawing and FrameDrawer. Two
// further tests run the whole engine headless and read its frame back from a PNG, and the last
// checks how PixelRuns splits rows.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

/// A picture whose neighbouring pixels all differ, with every kind of alpha.
std::vector<std::uint32_t> picturePixels(int w, int h) {
    // The index below moves by 1 from one column to the next and by 3 from one row to the next,
    // while the two 255 entries lie 4 apart, so no two side-by-side pixels share an alpha.
    static constexpr std::uint32_t kAlphas[] = {0, 255, 128, 37, 200, 255, 1, 254};
    std::vector<std::uint32_t> p(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = kAlphas[(x + 3 * y) % 8];
            // Red steps by 23 across and green by 41 down, both wrapping at 256. Pixel (1, 0) has
            // alpha 255, red 30, green 3 and blue 90, which makes 0xff1e035a.
            const std::uint32_t r = (x * 23 + 7) & 255, g = (y * 41 + 3) & 255, b = (x * y * 13 + 90) & 255;
            p[static_cast<std::size_t>(y * w + x)] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    return p;
}

/// What lies under the draws: opaque, a different colour at every pixel.
std::vector<std::uint32_t> backgroundPixels() {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(kWidth * kHeight));
    // The channels wrap through the mask: at x = 52 red is 260 & 255 = 4. In the blue term the
    // multiplication comes before the mask, so it reads ((x + y) * 3) & 255.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p[static_cast<std::size_t>(y * kWidth + x)] =
                0xff000000u | (((x * 5) & 255) << 16) | (((y * 9) & 255) << 8) | ((x + y) * 3 & 255);
    return p;
}

// One drawing call in a form that belongs to neither renderer, so both sides replay the same list.
// copyOf, fillOf and clearTo fill it by position, so a change in the order of the fields must be
// made there too.
struct Draw {
    enum class Kind { copy, fill, clear } kind = Kind::copy;
    RectI source;  // copies: picture pixels
    RectI target;  // screen pixels
    // Read for copies without a turn on both sides; fills are blended whatever it says. The
    // canvas's copyTurned takes no such flag, so a Draw with an angle has to keep this true, or
    // SDL would copy without blending and the two would differ.
    bool blend = true;
    bool flipX = false, flipY = false;
    Rgba tint;  // the colour of fills and clears
    // Holds for this one draw: both replays set or lift the clip before each call, so nothing
    // carries over from the draw before.
    std::optional<RectI> clip;
    // Exactly 0.0 selects the plain copy in record; any other value goes to copyTurned.
    double degrees = 0.0;  // copies: turned clockwise about `centre` (from the target's corner)
    SDL_FPoint centre{};
};

struct Case {
    const char* name;
    std::vector<Draw> draws;
};

// The height is also how the replays find a picture's width, as its pixel count divided by kPicH,
// so any picture handed to them must have 16 rows.
constexpr int kPicW = 60, kPicH = 16;
constexpr RectI kWhole{0, 0, kPicW, kPicH};

/// How a copy is drawn besides where: mirrored, tinted, clipped.
struct Look {
    bool flipX = false, flipY = false;
    Rgba tint;
    std::optional<RectI> clip;
    double degrees = 0.0;
    SDL_FPoint centre{};
    // These helpers change a copy and return it, so they chain from kPlain without altering it:
    // kPlain.across().down() is mirrored both ways. Naming the same property twice keeps the later
    // value.
    Look across() const { Look l = *this; l.flipX = true; return l; }
    Look down() const { Look l = *this; l.flipY = true; return l; }
    Look tinted(Rgba t) const { Look l = *this; l.tint = t; return l; }
    Look clipped(RectI c) const { Look l = *this; l.clip = c; return l; }
    Look turned(double d, SDL_FPoint about) const { Look l = *this; l.degrees = d; l.centre = about; return l; }
};
const Look kPlain;

Draw copyOf(const RectI& source, const RectI& target, bool blend, const Look& look = kPlain) {
    return {Draw::Kind::copy, source, target, blend, look.flipX, look.flipY, look.tint, look.clip, look.degrees, look.centre};
}
// The angle and centre are left at their defaults, and the source stays empty because a fill reads
// no picture.
Draw fillOf(const RectI& target, Rgba colour, std::optional<RectI> clip = std::nullopt) {
    return {Draw::Kind::fill, {}, target, true, false, false, colour, clip};
}
// The target is empty because a clear covers the whole screen; a clip can still be given, to show
// that it has no effect.
Draw clearTo(Rgba colour, std::optional<RectI> clip) { return {Draw::Kind::clear, {}, {}, false, false, false, colour, clip}; }

std::vector<Case> cases() {
    // Columns 10 to 69 and rows 8 to 23, wholly inside the 96 x 64 screen, so cases placed here
    // touch no edge.
    const RectI at{10, 8, kPicW, kPicH};
    // A case added here must change at least one channel by more than 1 against the background, or
    // the comparison with SDL reports that it draws nothing; a turned one must also be blended.
    // The offsets fix how much stays visible: the 60 x 16 picture at (-7, -5) shows 53 x 11
    // pixels, and at (kWidth - 9, kHeight - 6) it shows 9 x 6.
    return {
        {"opaque copy", {copyOf(kWhole, at, false)}},
        {"blended", {copyOf(kWhole, at, true)}},
        {"part of the picture", {copyOf({3, 2, 9, 11}, {40, 30, 9, 11}, true)}},
        {"tinted", {copyOf(kWhole, at, true, kPlain.tinted({200, 90, 255, 255}))}},
        {"faded", {copyOf(kWhole, at, true, kPlain.tinted({255, 255, 255, 100}))}},
        {"tinted and faded", {copyOf(kWhole, at, true, kPlain.tinted({255, 40, 40, 180}))}},
        {"tinted, copied as it is", {copyOf(kWhole, at, false, kPlain.tinted({128, 255, 60, 255}))}},
        {"mirrored across", {copyOf(kWhole, at, true, kPlain.across())}},
        {"mirrored down", {copyOf(kWhole, at, true, kPlain.down())}},
        {"mirrored both ways, faded", {copyOf(kWhole, at, true, kPlain.across().down().tinted({255, 255, 255, 90}))}},
        {"stretched", {copyOf(kWhole, {5, 4, 47, 37}, true)}},
        {"shrunk", {copyOf(kWhole, {5, 4, 13, 9}, true)}},
        {"stretched, copied as it is", {copyOf(kWhole, {5, 4, 47, 37}, false)}},
        {"stretched, tinted", {copyOf({2, 1, 15, 12}, {5, 4, 33, 19}, true, kPlain.tinted({90, 200, 255, 220}))}},
        {"stretched and mirrored", {copyOf({2, 1, 15, 12}, {30, 10, 41, 29}, true, kPlain.across())}},
        {"stretched, mirrored, partly off the left", {copyOf(kWhole, {-13, 20, 45, 30}, true, kPlain.across().down())}},
        {"off the left and top", {copyOf(kWhole, {-7, -5, kPicW, kPicH}, true)}},
        {"off the right and bottom", {copyOf(kWhole, {kWidth - 9, kHeight - 6, kPicW, kPicH}, true)}},
        {"stretched off the left and top", {copyOf(kWhole, {-17, -11, 53, 41}, true)}},
        {"stretched off the right and bottom, tinted",
         {copyOf({1, 1, 17, 13}, {kWidth - 30, kHeight - 19, 61, 43}, true, kPlain.tinted({255, 180, 180, 250}))}},
        {"clipped", {copyOf(kWhole, at, true, kPlain.clipped({14, 11, 9, 7}))}},
        {"stretched and clipped", {copyOf(kWhole, {3, 3, 57, 45}, true, kPlain.clipped({17, 13, 23, 19}))}},
        {"mirrored and clipped", {copyOf(kWhole, at, true, kPlain.across().clipped({0, 0, 19, 40}))}},
        {"fills", {fillOf({4, 5, 30, 20}, {255, 0, 0, 255}), fillOf({20, 10, 40, 30}, {0, 80, 255, 120}),
                   fillOf({-5, 50, 200, 30}, {10, 250, 10, 3})}},
        {"a fill, clipped", {fillOf({4, 5, 60, 40}, {200, 100, 0, 160}, RectI{30, 20, 50, 50})}},
        {"a clear ignores the clip", {clearTo({12, 34, 56, 255}, RectI{10, 10, 5, 5}), copyOf(kWhole, {30, 30, kPicW, kPicH}, true)}},
        // 64 rows in 8 strips: these cross from the second strip into the third and fourth.
        {"over strip boundaries", {copyOf(kWhole, {2, 6, 70, 19}, true), copyOf({4, 3, 9, 9}, {50, 15, 9, 9}, true),
                                   copyOf(kWhole, {60, 14, kPicW, kPicH}, true, kPlain.down().tinted({255, 255, 255, 140}))}},
        {"layered", {copyOf(kWhole, {0, 0, kWidth, kHeight}, false), fillOf({8, 8, 50, 30}, {255, 255, 255, 77}),
                     copyOf(kWhole, {15, 12, kPicW, kPicH}, true, kPlain.tinted({255, 255, 255, 200})),
                     copyOf({5, 5, 10, 10}, {20, 20, 31, 23}, true, kPlain.across()),
                     copyOf(kWhole, {18, 15, kPicW, kPicH}, true)}},
        // What a later call writes over without blending is not drawn first: hidden whole, on
        // one side or the other, or in some rows only, under copies as they are, stretched,
        // mirrored or tinted, and under a clear.
        {"hidden under a stretched copy as it is",
         {copyOf(kWhole, {12, 10, kPicW, kPicH}, true), fillOf({14, 12, 8, 6}, {255, 0, 0, 160}),
          copyOf(kWhole, {5, 5, 47, 37}, false)}},
        {"hidden on either side and in some rows",
         {fillOf({0, 0, kWidth, kHeight}, {30, 200, 90, 120}), copyOf(kWhole, {0, 10, kWidth, 30}, true),
          copyOf(kWhole, {-4, 8, 30, 20}, false), copyOf(kWhole, {70, 12, 26, 26}, false),
          copyOf({2, 2, 10, 5}, {40, 22, 10, 5}, false)}},
        {"hidden under runs that meet",
         {fillOf({0, 0, kWidth, kHeight}, {200, 40, 90, 90}), copyOf(kWhole, {0, 10, kWidth, 30}, true),
          copyOf(kWhole, {10, 12, kPicW, kPicH}, false), copyOf(kWhole, {50, 12, kPicW, kPicH}, false),
          copyOf(kWhole, {28, 14, 24, 12}, false, kPlain.across()),
          copyOf(kWhole, {-5, 40, 30, 20}, false, kPlain.tinted({120, 255, 200, 255})),
          copyOf(kWhole, {20, 30, kPicW, kPicH}, true)}},
        // Turned copies: any angle and whole quarter turns, about the middle or elsewhere, at the
        // picture's size or stretched, part of it, mirrored, tinted, clipped, off the edges.
        {"turned", {copyOf(kWhole, {18, 20, kPicW, kPicH}, true, kPlain.turned(30, {30, 8}))}},
        {"turned the other way, about a corner", {copyOf(kWhole, {30, 10, kPicW, kPicH}, true, kPlain.turned(-57.5, {0, 0}))}},
        {"turned and stretched", {copyOf(kWhole, {20, 12, 47, 37}, true, kPlain.turned(200, {23.5f, 18.5f}))}},
        {"turned part of the picture, tinted",
         {copyOf({3, 2, 29, 11}, {30, 22, 29, 11}, true, kPlain.turned(75, {14.5f, 5.5f}).tinted({200, 90, 255, 180}))}},
        {"turned and mirrored", {copyOf(kWhole, {18, 20, kPicW, kPicH}, true, kPlain.turned(12, {30, 8}).across().down())}},
        {"a quarter turn", {copyOf(kWhole, {25, 10, kPicW, kPicH}, true, kPlain.turned(90, {30, 8}))}},
        {"three quarter turns back, mirrored, stretched",
         {copyOf(kWhole, {25, 10, 41, 23}, true, kPlain.turned(-270, {20.5f, 11.5f}).across())}},
        {"half a turn, faded", {copyOf(kWhole, {20, 30, kPicW, kPicH}, true, kPlain.turned(180, {30, 8}).tinted({255, 255, 255, 120}))}},
        {"turned off the edges", {copyOf(kWhole, {-20, -6, kPicW + 30, kPicH + 20}, true, kPlain.turned(-33, {45, 18}))}},
        {"turned and clipped", {copyOf(kWhole, {18, 20, kPicW, kPicH}, true, kPlain.turned(140, {30, 8}).clipped({20, 12, 40, 30}))}},
        {"turned between copies", {copyOf(kWhole, {0, 0, kWidth, kHeight}, false),
                                   copyOf(kWhole, {18, 20, kPicW, kPicH}, true, kPlain.turned(45, {30, 8})),
                                   copyOf(kWhole, {30, 30, kPicW, kPicH}, true)}},
        {"drawn before a clear",
         {copyOf(kWhole, {3, 3, 47, 37}, true), fillOf({4, 5, 30, 20}, {255, 0, 0, 255}), clearTo({90, 20, 200, 255}, std::nullopt),
          copyOf(kWhole, {30, 30, kPicW, kPicH}, true)}},
    };
}

/// SDL's software renderer drawing `draws` on a copy of the background.
std::vector<std::uint32_t> drawnBySdl(const std::vector<Draw>& draws, std::vector<std::uint32_t> picture) {
    // The surface below wraps this vector's memory instead of copying it, so SDL draws straight
    // into what is returned. The vector must not be resized while the surface exists.
    std::vector<std::uint32_t> screen = backgroundPixels();
    SDL_Surface* const target = SDL_CreateRGBSurfaceWithFormatFrom(screen.data(), kWidth, kHeight, 32, kWidth * 4,
                                                                   SDL_PIXELFORMAT_ARGB8888);
    // 960 pixels over 16 rows give 60 for the hand-made picture, and 2560 give 160 for the random
    // art.
    const int pictureWidth = static_cast<int>(picture.size()) / kPicH;
    // SDL takes a pointer to writable pixels, which is why the picture comes in by value. The
    // pitch is in bytes here, four per pixel, whereas the canvas's views count it in pixels.
    SDL_Surface* const pic = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), pictureWidth, kPicH, 32, pictureWidth * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* const sdl = SDL_CreateSoftwareRenderer(target);
    EXPECT_TRUE(target && pic && sdl) << SDL_GetError();
    // EXPECT_TRUE records the failure but does not stop the function, so this return keeps the
    // calls below from running on null pointers; the caller gets the bare background.
    if (!target || !pic || !sdl) return screen;
    SDL_Texture* const texture = SDL_CreateTextureFromSurface(sdl, pic);
    for (const Draw& d : draws) {
        // The clip is state of the renderer and outlasts a call, so a draw without one has to lift
        // the previous draw's clip explicitly.
        if (d.clip) {
            const SDL_Rect c{d.clip->x, d.clip->y, d.clip->w, d.clip->h};
            SDL_RenderSetClipRect(sdl, &c);
        } else {
            SDL_RenderSetClipRect(sdl, nullptr);
        }
        const SDL_FRect dst{static_cast<float>(d.target.x), static_cast<float>(d.target.y),
                            static_cast<float>(d.target.w), static_cast<float>(d.target.h)};
        // SDL_RenderClear covers the whole target whatever the clip rectangle, which is the
        // behaviour the canvas's clear is held to.
        if (d.kind == Draw::Kind::clear) {
            SDL_SetRenderDrawColor(sdl, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
            SDL_RenderClear(sdl);
        } else if (d.kind == Draw::Kind::fill) {
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
            SDL_RenderFillRectF(sdl, &dst);
        } else {
            // Blend mode, colour and alpha belong to the one texture shared by all copies, so they
            // are set again before each copy; otherwise a tint would leak into the next draw.
            SDL_SetTextureBlendMode(texture, d.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, d.tint.r, d.tint.g, d.tint.b);
            SDL_SetTextureAlphaMod(texture, d.tint.a);
            const SDL_Rect src{d.source.x, d.source.y, d.source.w, d.source.h};
            const int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
            // Copies with neither mirror nor turn take SDL's plain path, the rest the extended
            // one. For a mirror alone the centre has no influence, because the flip happens within
            // the target rectangle.
            if (flip == 0 && d.degrees == 0.0) SDL_RenderCopyF(sdl, texture, &src, &dst);
            else SDL_RenderCopyExF(sdl, texture, &src, &dst, d.degrees, &d.centre, static_cast<SDL_RendererFlip>(flip));
        }
    }
    // SDL may hold calls back in a batch. Flushing runs them, so the pixels are in `screen` before
    // anything is torn down.
    SDL_RenderFlush(sdl);
    // The texture goes before the renderer that owns it, and the target surface after the renderer
    // that draws on it. Freeing the surfaces leaves the pixels alone, since both were made around
    // memory owned by the vectors.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(pic);
    SDL_FreeSurface(target);
    return screen;
}

/// `draws` kept by `canvas`, copying from `picture` (its runs told, as the game's pictures'
/// are); each copy holds `keep` and the runs.
void record(SoftwareCanvas& canvas, const std::vector<Draw>& draws, const std::vector<std::uint32_t>& picture,
            const std::shared_ptr<const void>& keep = {}) {
    const int pictureWidth = static_cast<int>(picture.size()) / kPicH;  // kPicH rows, of pictures or art
    const auto runs = std::make_shared<const PixelRuns>(PixelRuns::of(picture.data(), pictureWidth, pictureWidth, kPicH));
    // The canvas draws after this function has returned, when the local `runs` is gone, while the
    // view carries just a raw pointer to them. Pairing runs and `keep` behind one handle lets a
    // copy hold both. The picture's own pixels are not in it, so the caller keeps those alive
    // until the drawing is done.
    const std::shared_ptr<const void> held =
        std::make_shared<const std::pair<std::shared_ptr<const PixelRuns>, std::shared_ptr<const void>>>(runs, keep);
    const PixelView view{picture.data(), pictureWidth, pictureWidth, kPicH, runs.get()};
    for (const Draw& d : draws) {
        // Set for every draw, as on the SDL side; an empty optional lifts the clip of the draw
        // before.
        canvas.clipTo(d.clip);
        // Turned copies go through a call of their own that has no blend argument, so `d.blend`
        // reaches the canvas for straight copies only.
        if (d.kind == Draw::Kind::clear) canvas.clear(d.tint);
        else if (d.kind == Draw::Kind::fill) canvas.fill(d.target, d.tint);
        else if (d.degrees != 0.0)
            canvas.copyTurned(view, d.source, d.target, d.degrees, d.centre.x, d.centre.y, d.flipX, d.flipY, d.tint, held);
        else canvas.copy(view, d.source, d.target, d.blend, d.flipX, d.flipY, d.tint, held);
    }
}

/// The canvas drawing `draws` on a copy of the background, in `strips` strips.
std::vector<std::uint32_t> drawnByCanvas(const std::vector<Draw>& draws, const std::vector<std::uint32_t>& picture,
                                         JobSystem* jobs, int strips) {
    std::vector<std::uint32_t> screen = backgroundPixels();
    SoftwareCanvas canvas;
    record(canvas, draws, picture);
    // The calls recorded above are drawn here, while `picture` is still alive in the caller. The
    // view gives pixels, pitch, width and height, with the pitch in pixels.
    canvas.drawInto({screen.data(), kWidth, kWidth, kHeight}, jobs, strips);
    return screen;
}

/// The first pixel where a channel differs by more than `tolerance`, described; empty when none.
std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int tolerance) {
    // Walks `a` and reads `b` at the same index, so `b` must be at least as long.
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            // Channels are compared one by one from the lowest byte up: blue, green, red, then
            // alpha. Comparing whole words would make a difference of 1 in red look like 65536.
            const int x = static_cast<int>((a[i] >> shift) & 255u), y = static_cast<int>((b[i] >> shift) & 255u);
            if (std::abs(x - y) > tolerance) {
                char text[96];
                // The position assumes a screen kWidth wide: index 200 is reported as (8, 2),
                // since 200 = 2 * 96 + 8.
                std::snprintf(text, sizeof text, "at (%d, %d): %08x vs %08x", static_cast<int>(i) % kWidth,
                              static_cast<int>(i) / kWidth, a[i], b[i]);
                return text;
            }
        }
    return {};
}

TEST(RenderCanvas, DrawsWhatTheSoftwareRendererDrawsWithinOnePerChannel) {
    const std::vector<std::uint32_t> picture = picturePixels(kPicW, kPicH);
    for (const Case& c : cases()) {
        const std::vector<std::uint32_t> sdl = drawnBySdl(c.draws, picture);
        // One strip and no job system, the simplest way through the canvas, so a failure here
        // concerns the drawing itself and not the way it is shared out.
        const std::vector<std::uint32_t> canvas = drawnByCanvas(c.draws, picture, nullptr, 1);
        EXPECT_EQ(firstDifference(sdl, canvas, 1), "") << c.name << " (SDL vs canvas)";
        // Without this check a case drawn wholly off the screen or clipped away would pass, both
        // sides showing an untouched background.
        EXPECT_NE(firstDifference(sdl, backgroundPixels(), 1), "") << c.name << ": the case draws nothing";
    }
}

TEST(RenderCanvas, StripsAndThreadsChangeNoPixel) {
    const std::vector<std::uint32_t> picture = picturePixels(kPicW, kPicH);
    // Three workers and the calling thread make the four threads named in the message below.
    JobSystem jobs(3);
    for (const Case& c : cases()) {
        const std::vector<std::uint32_t> one = drawnByCanvas(c.draws, picture, nullptr, 1);
        // 64 rows split evenly by 2 and 8 but not by 3, and 64 strips leave a single row to each.
        // The tolerance is 0 because all these runs use the canvas's own arithmetic.
        for (const int strips : {2, 3, 8, 64}) {
            EXPECT_EQ(firstDifference(one, drawnByCanvas(c.draws, picture, nullptr, strips), 0), "")
                << c.name << ", " << strips << " strips on one thread";
            EXPECT_EQ(firstDifference(one, drawnByCanvas(c.draws, picture, &jobs, strips), 0), "")
                << c.name << ", " << strips << " strips on four threads";
        }
    }
}

/// The canvas's reference drawing of `draws` on a copy of the background.
std::vector<std::uint32_t> drawnByReference(const std::vector<Draw>& draws, const std::vector<std::uint32_t>& picture) {
    std::vector<std::uint32_t> screen = backgroundPixels();
    SoftwareCanvas canvas;
    // The same recording as in drawnByCanvas, so the two results can differ only through the final
    // drawing call.
    record(canvas, draws, picture);
    canvas.drawReference({screen.data(), kWidth, kWidth, kHeight});
    return screen;
}

constexpr int kArtW = 160;  // wide enough for runs of one colour

/// A picture of `kArtW` x `kPicH` laid out as real art is: rows that start and end clear, runs
/// of solid pixels of every length (some a whole vector wide, some not), soft edges between,
/// stretches of one colour (opaque or not), some rows one colour throughout.
std::vector<std::uint32_t> artPixels(unsigned seed) {
    // The whole picture follows from the seed, so the seed printed by a failing test is enough to
    // build the same picture again with the same program.
    std::mt19937 random(seed);
    std::vector<std::uint32_t> p(static_cast<std::size_t>(kArtW * kPicH));
    for (int y = 0; y < kPicH; ++y) {
        // About one row in five is a single colour from end to end, half of those opaque and the
        // rest with an alpha from 1 to 254, never fully clear.
        if (random() % 5 == 0) {
            const std::uint32_t a = random() % 2 == 0 ? 255u : 1u + random() % 254u;
            std::fill_n(p.begin() + y * kArtW, kArtW, (a << 24) | (random() & 0xffffffu));
            continue;
        }
        int x = 0;
        while (x < kArtW) {
            const int kind = static_cast<int>(random() % 4);  // clear, solid, soft, one colour
            // Runs last 1 to 80 pixels, or 1 to 120 for one colour, so that long single-colour
            // stretches turn up often. The inner loop cuts a run off at the end of the row.
            const int length = 1 + static_cast<int>(random() % (kind == 3 ? 120 : 80));
            const std::uint32_t plain = ((random() % 2 == 0 ? 255u : 1u + random() % 254u) << 24) | (random() & 0xffffffu);
            for (int i = 0; i < length && x < kArtW; ++i, ++x) {
                const std::uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : 1u + random() % 254u;
                // Clear pixels get a random colour under their zero alpha, so a blended copy that
                // let this colour through would show up. For a run of one colour the alpha drawn
                // just above goes unused and `plain` is repeated.
                p[static_cast<std::size_t>(y * kArtW + x)] = kind == 3 ? plain : (a << 24) | (random() & 0xffffffu);
            }
        }
    }
    return p;
}

/// Draws of every kind at random places, sizes, tints and clips.
std::vector<Draw> randomDraws(unsigned seed) {
    std::mt19937 random(seed);
    // Both ends are included: between(0, 9) divides by 10 and gives 0 to 9. `high` must not be
    // below `low`.
    const auto between = [&](int low, int high) { return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)); };
    // One call in four gives 255 outright, so that full channels and opaque alphas are common and
    // not a 1 in 256 chance.
    const auto byte = [&] { return static_cast<std::uint8_t>(random() % 4 == 0 ? 255 : random() & 255u); };
    std::vector<Draw> draws;
    for (int i = 0; i < 12; ++i) {
        // Zero, one time in ten, makes a fill and the other values a copy. Clears are not
        // generated here; cases() has them.
        const int kind = between(0, 9);
        // One draw in four is clipped. The clip can reach past the screen: 40 + 60 = 100 columns
        // against 96, and 30 + 40 = 70 rows against 64.
        const std::optional<RectI> clip =
            between(0, 3) == 0 ? std::optional<RectI>(RectI{between(0, 40), between(0, 30), between(10, 60), between(10, 40)}) : std::nullopt;
        if (kind == 0) {
            draws.push_back(fillOf({between(-10, 80), between(-10, 50), between(1, 70), between(1, 50)}, {byte(), byte(), byte(), byte()}, clip));
            continue;
        }
        // The source always lies inside the art: at most 80 + 80 = 160 across and 8 + 8 = 16 down,
        // which are kArtW and kPicH.
        const RectI source{between(0, kArtW / 2), between(0, kPicH / 2), between(1, kArtW / 2), between(1, kPicH / 2)};
        const bool stretched = between(0, 2) == 0;
        // The corner may lie before the left or top edge but never past the right or bottom one,
        // since x ends at 91 and y at 59. A third of the copies get a size of their own, which can
        // also shrink them.
        const RectI target{between(-15, kWidth - 5), between(-10, kHeight - 5), stretched ? between(1, 80) : source.w,
                           stretched ? between(1, 50) : source.h};
        Look look;
        look.flipX = between(0, 4) == 0;
        look.flipY = between(0, 4) == 0;
        if (between(0, 1) == 0) look.tint = {byte(), byte(), byte(), byte()};
        look.clip = clip;
        const bool turned = between(0, 3) == 0;
        if (turned) {
            // Any angle, or a whole number of quarter turns, about a point in or near the target.
            const double degrees = between(0, 2) == 0 ? 90.0 * between(-4, 4) : between(-7200, 7200) / 10.0;
            // The multiples of 90 include 0, which record would treat as a straight copy, so 0
            // becomes 1 degree. Other angles come in tenths from -720 to 720, and the centre in
            // half pixels from 10 before the target to 10 beyond it.
            look = look.turned(degrees == 0.0 ? 1.0 : degrees,
                               {static_cast<float>(between(-20, target.w + 20)) / 2, static_cast<float>(between(-20, target.h + 20)) / 2});
        }
        // A turned copy is always blended, because copyTurned has no unblended form to compare
        // with SDL. Of the others about one in five is copied as it is, which gives the canvas
        // something that hides earlier draws.
        draws.push_back(copyOf(source, target, turned || between(0, 4) != 0, look));
    }
    return draws;
}

// The canvas's vector loops, its cut of what is hidden, its strips and threads: the pixels are
// the reference drawing's, byte for byte, for the cases above and for random frames of art.
TEST(RenderCanvas, DrawsTheReferenceDrawingByteForByte) {
    JobSystem jobs(3);
    const std::vector<std::uint32_t> picture = picturePixels(kPicW, kPicH);
    for (const Case& c : cases()) {
        const std::vector<std::uint32_t> reference = drawnByReference(c.draws, picture);
        EXPECT_EQ(firstDifference(reference, drawnByCanvas(c.draws, picture, nullptr, 1), 0), "") << c.name;
        EXPECT_EQ(firstDifference(reference, drawnByCanvas(c.draws, picture, &jobs, 8), 0), "") << c.name << ", 8 strips";
    }
    // The assertions in this loop end the test at the first seed that fails, whereas the cases
    // above report their failures and go on.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const std::vector<std::uint32_t> art = artPixels(seed);
        const std::vector<Draw> draws = randomDraws(seed);
        const std::vector<std::uint32_t> reference = drawnByReference(draws, art);
        ASSERT_EQ(firstDifference(reference, drawnByCanvas(draws, art, nullptr, 1), 0), "") << "seed " << seed;
        // Five strips do not divide 64 rows evenly, so the strips cannot all be the same height.
        ASSERT_EQ(firstDifference(reference, drawnByCanvas(draws, art, &jobs, 5), 0), "") << "seed " << seed << ", 5 strips";
        // This ties the reference to SDL on random frames too. Without it, an error common to the
        // reference and the fast drawing would go unseen.
        ASSERT_EQ(firstDifference(drawnBySdl(draws, art), reference, 1), "") << "seed " << seed << ": the reference against SDL";
    }
}

// The drawer's thread draws what the canvas would, frames one after the other on the same
// pixels; what the calls held goes on the thread that waits, once they are drawn.
TEST(RenderCanvas, AFrameDrawnOnItsOwnThreadIsTheSameAndLetsGoOnTheWaitingThread) {
    const std::vector<std::uint32_t> picture = picturePixels(kPicW, kPicH);
    const std::vector<Case> all = cases();
    // One drawer serves all the pairs, so it is also shown to work again after a wait.
    FrameDrawer drawer;
    // Each case is paired with the one after it. The bound is written as i + 1 < size so that the
    // unsigned subtraction size - 1 is not needed.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        const Case& first = all[i];
        const Case& second = all[i + 1];
        std::vector<Draw> both = first.draws;
        both.insert(both.end(), second.draws.begin(), second.draws.end());
        // Two frames on the same pixels must equal both lists recorded as a single frame, as the
        // second starts from what the first left behind.
        const std::vector<std::uint32_t> expected = drawnByCanvas(both, picture, nullptr, 1);

        std::vector<std::uint32_t> screen = backgroundPixels();
        // A default id stands for no thread, so if the handle is never let go, the comparison with
        // the current thread fails.
        std::thread::id letGoOn;
        int held = 0;
        {
            // `held` only lends its address, and the deleter frees nothing but notes the thread it
            // runs on. It runs once, when the last copy of the handle held for either frame goes
            // away.
            const std::shared_ptr<const void> keep(&held, [&letGoOn](const void*) { letGoOn = std::this_thread::get_id(); });
            SoftwareCanvas canvas;
            record(canvas, first.draws, picture, keep);
            // `screen` is written from the drawer's thread from here on, so it must stay in place
            // and unread until wait() returns.
            drawer.start(canvas, {screen.data(), kWidth, kWidth, kHeight});
            EXPECT_FALSE(canvas.pending()) << "the calls went to the drawer";
            // The canvas was emptied by start, so it can record the second frame while the first
            // may still be drawing.
            record(canvas, second.draws, picture, keep);
            drawer.start(canvas, {screen.data(), kWidth, kWidth, kHeight});  // after the first one
        }
        // `keep` and the canvas are gone by now, so what still holds the handle lies with the
        // drawer. The frames count as in flight until wait(), even if the thread has already
        // finished them.
        EXPECT_TRUE(drawer.inFlight());
        drawer.wait();
        EXPECT_FALSE(drawer.inFlight());
        EXPECT_EQ(letGoOn, std::this_thread::get_id()) << first.name << ", then " << second.name;
        EXPECT_EQ(firstDifference(expected, screen, 0), "") << first.name << ", then " << second.name;
    }
}

}  // namespace

namespace {

/// Fills a screen rectangle in one colour, before or after the world.
class FillPass final : public RenderPass {
public:
    FillPass(RectF area, Color color) : area_(area), color_(color) {}
    // The camera is not used, since the area is already in screen pixels.
    void draw(Renderer& renderer, const Camera*) override { renderer.fillRect(area_, color_); }

private:
    RectF area_;
    Color color_;
};

/// One frame of a scene with every kind of draw, by the canvas or by SDL alone.
std::vector<std::uint32_t> sceneShot(bool engineCanvas) {
    // Clearing the shared library before and after makes each shot load its sprites afresh,
    // instead of reusing what the shot before had cached.
    SpriteLibrary::shared().clear();
    TempDir art;
    std::vector<std::uint32_t> pixels;
    {
        Engine engine;
        // `engineCanvas` is the one setting that differs between the two shots; the scene built
        // below is the same.
        RenderService render{WindowOptions{.width = 640, .height = 400, .title = "canvas", .headless = true,
                                           .engineCanvas = engineCanvas}};
        engine.addService(render);
        auto& eye = engine.scene().createObject("camera");
        eye.addComponent<Camera>().setBackground(kSky);
        const auto quad = loadSprite(art.write("quad.svg", kQuadrantSvg));
        // A circle at 0.6 opacity with an opaque bar over it gives soft edges, half-clear and
        // solid pixels in one sprite.
        const auto soft = loadSprite(art.write("soft.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                                           R"(<circle cx="50" cy="50" r="45" fill="#ffcc00" fill-opacity="0.6"/>)"
                                                           R"(<rect x="20" y="40" width="60" height="20" fill="#3300ff"/></svg>)"));
        int order = 0;
        // Orders count up with each call, so the sprites overlap in the order they are placed. The
        // renderer is returned for the caller to mirror, tint or scale.
        const auto place = [&](const std::shared_ptr<const Sprite>& s, Vec3 at) -> SpriteRenderer& {
            auto& object = engine.scene().createObject("sprite");
            object.transform().setPosition(at);
            auto& r = object.addComponent<SpriteRenderer>(s);
            r.setOrder(order++);
            return r;
        };
        place(quad, {-5.5f, 5.4f, 0});  // over the top edge
        place(quad, {-5.5f, 1, 0});
        place(quad, {-4, 1, 0}).setFlipX(true);
        place(soft, {-2.5f, 1, 0}).setFlipY(true);
        place(quad, {-1, 1, 0}).transform().setLocalScale({1.5f, 1.2f, 1});
        place(soft, {0.5f, 1.2f, 0}).setColor({1, 0.4f, 0.4f, 0.7f});
        place(quad, {2, 1, 0}).transform().setLocalRotation(30);  // drawn by SDL, between canvas draws
        place(soft, {2.4f, 0.8f, 0});                             // over the turned one
        place(quad, {-8.6f, -1.5f, 0}).transform().setLocalScale({1.3f, 1.3f, 1});  // over the left edge
        place(soft, {8.5f, -1.8f, 0}).transform().setLocalScale({1.7f, 0.9f, 1});   // over the right edge
        place(quad, {0, -1.5f, 0}).setColor({1, 1, 1, 0.35f});
        FillPass under({10, 150, 220, 30}, {0.1f, 0.8f, 0.2f, 1});
        // The size is fractional on purpose of coverage: the right and bottom edges fall at 390.5
        // and 200.7, so both ways of drawing have to round them alike.
        FillPass over({200, 120, 190.5f, 80.7f}, {1, 1, 1, 0.4f});
        render.addPass(under, -1);
        render.addPass(over, 10);
        for (int i = 0; i < 5; ++i) engine.step();  // sized copies settle
        const auto file = art.path() / "shot.png";
        EXPECT_TRUE(render.saveScreenshot(file));
        const auto shot = Texture2D::decode(readBytes(file));
        EXPECT_TRUE(shot);
        // When decoding fails the vector stays empty, and the size check in the comparing test
        // catches it.
        if (shot) {
            // Rows are copied one at a time because the pitch may be larger than the width; the
            // result is packed at 640 pixels per row.
            const PixelView view = shot->pixelView();
            for (int y = 0; y < view.height; ++y)
                pixels.insert(pixels.end(), view.pixels + y * view.pitch, view.pixels + y * view.pitch + view.width);
        }
        // The passes are declared after the render service and so are destroyed before it. They
        // were added by reference and have to be taken out first, as the service has to leave the
        // engine.
        render.removePass(under);
        render.removePass(over);
        engine.removeService(render);
    }
    SpriteLibrary::shared().clear();
    return pixels;
}

// A headless window draws its frames on the canvas's own thread: a picture let go, or gone
// altogether, right after the frame that copies it was handed over is still drawn whole.
TEST(RenderCanvas, AFrameInFlightKeepsThePixelsItCopiesFrom) {
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the picture is gone" : "the picture let its pixels go");
        SpriteLibrary::shared().clear();
        TempDir art;
        {
            Engine engine;
            RenderService render{WindowOptions{.width = 320, .height = 200, .title = "canvas", .headless = true}};
            engine.addService(render);
            auto& eye = engine.scene().createObject("camera");
            eye.addComponent<Camera>().setBackground(kSky);
            std::shared_ptr<const Sprite> quad = loadSprite(art.write("quad.svg", kQuadrantSvg));
            ASSERT_TRUE(quad);
            auto& drawer = engine.scene().createObject("sprite").addComponent<SpriteRenderer>(quad);
            engine.step();
            // A weak pointer watches the texture without being one of its owners.
            const std::weak_ptr<const Texture2D> texture = quad->texture();
            if (gone) {
                // The component, the local pointer and the library are the owners to be dropped.
                // That the texture has then expired shows the frame in flight does not keep the
                // Texture2D itself, so its pixels must be held some other way.
                drawer.setSprite(nullptr);
                quad.reset();
                SpriteLibrary::shared().clear();
                EXPECT_TRUE(texture.expired());
            } else {
                // Here the sprite and its texture live on and only the pixels are given up; the
                // handed-over frame must still have them.
                EXPECT_TRUE(quad->texture()->release());
            }
            const auto file = art.path() / "shot.png";
            ASSERT_TRUE(render.saveScreenshot(file));
            const auto shot = Texture2D::decode(readBytes(file));
            ASSERT_TRUE(shot);
            // 320 x 200: 1 world unit is 18.5 pixels; the square's quarters about the middle.
            EXPECT_TRUE(near(shot->pixel(155, 95), kRed));
            // The sampled points lie 5 pixels from the middle (160, 100) both ways, so none falls
            // on the seam between quarters.
            EXPECT_TRUE(near(shot->pixel(165, 95), kGreen));
            EXPECT_TRUE(near(shot->pixel(155, 105), kBlue));
            EXPECT_TRUE(near(shot->pixel(165, 105), kWhite));
            engine.removeService(render);
        }
        SpriteLibrary::shared().clear();
    }
}

TEST(RenderCanvas, AFrameOfTheEngineMatchesTheOneSdlDrawsAlone) {
    const std::vector<std::uint32_t> sdl = sceneShot(false);
    const std::vector<std::uint32_t> canvas = sceneShot(true);
    // The sizes are settled first, because front() and the indexing below need both shots to be
    // complete.
    ASSERT_EQ(sdl.size(), 640u * 400u);
    ASSERT_EQ(canvas.size(), sdl.size());
    std::size_t differing = 0, drawn = 0;
    // The top left pixel is taken as the sky, so nothing in the scene may cover that corner.
    const std::uint32_t sky = sdl.front();
    for (std::size_t i = 0; i < sdl.size(); ++i) {
        drawn += sdl[i] != sky;
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((sdl[i] >> shift) & 255u) - static_cast<int>((canvas[i] >> shift) & 255u)) > 1) {
                // Just the first differing pixel is printed, and the break below counts a pixel
                // once however many of its channels are off.
                if (differing++ == 0)
                    ADD_FAILURE() << "first difference at (" << i % 640 << ", " << i / 640 << "): " << std::hex << sdl[i]
                                  << " vs " << canvas[i];
                break;
            }
    }
    EXPECT_EQ(differing, 0u);
    // More than 16000 of the 256000 pixels must differ from the sky, so two empty frames cannot
    // pass as a match.
    EXPECT_GT(drawn, sdl.size() / 16) << "the scene covers a good part of the frame";
}

}  // namespace

namespace {

// Runs as a picture's rows are laid out: long clear and solid stretches told apart, short ones
// and everything else soft, long solid stretches of one colour plain, the whole row covered.
TEST(RenderCanvas, PictureRowsSplitIntoClearSolidAndSoftRuns) {
    using Kind = PixelRuns::Kind;
    // Builds a row from (count, alpha) pairs, all in the colour 0x123456. A solid part is
    // therefore one colour as well, and the cases that expect it to be solid, the longest being k
    // + 24 pixels, rely on kShortestPlain being larger than that.
    const auto row = [](std::initializer_list<std::pair<int, std::uint32_t>> parts) {
        std::vector<std::uint32_t> pixels;
        for (const auto& [count, alpha] : parts) pixels.insert(pixels.end(), static_cast<std::size_t>(count), alpha << 24 | 0x123456u);
        return pixels;
    };
    // Opaque pixels of changing colours around `plain` pixels of one colour.
    const auto solidAround = [](int before, int plain, int after) {
        std::vector<std::uint32_t> pixels;
        // The outer pixels step by 7919, so neighbours differ. None of them matches the green of
        // the middle, as 65280 lies between 8 * 7919 = 63352 and 9 * 7919 = 71271, so the plain
        // run cannot grow past its ends.
        for (int i = 0; i < before + plain + after; ++i)
            pixels.push_back(i >= before && i < before + plain ? 0xff00ff00u : 0xff000000u | static_cast<std::uint32_t>(i * 7919));
        return pixels;
    };
    // Lengths are written in terms of k so that the cases follow the constant. The one with k - 6
    // pixels needs k to be above 6.
    constexpr int k = PixelRuns::kShortest;
    const struct {
        const char* name;
        std::vector<std::uint32_t> pixels;
        // A run is its start, the column just past its end and its kind, with a colour for plain
        // runs. Two 90s between k clear and k + 24 solid pixels are {k, k + 2}, and the next run
        // starts at k + 2.
        std::vector<PixelRuns::Run> runs;
    } cases[] = {
        {"clear, solid, clear", row({{k + 4, 0}, {k + 14, 255}, {k, 0}}),
         {{0, k + 4, Kind::clear}, {k + 4, 2 * k + 18, Kind::solid}, {2 * k + 18, 3 * k + 18, Kind::clear}}},
        {"soft edges", row({{k, 0}, {2, 90}, {k + 24, 255}, {3, 12}}),
         {{0, k, Kind::clear}, {k, k + 2, Kind::soft}, {k + 2, 2 * k + 26, Kind::solid}, {2 * k + 26, 2 * k + 29, Kind::soft}}},
        {"short runs count as soft", row({{k - 1, 0}, {k - 1, 255}, {4, 0}, {1, 128}}), {{0, 2 * k + 3, Kind::soft}}},
        {"a short run between soft ones joins them", row({{5, 80}, {k - 6, 255}, {5, 80}, {k, 255}}),
         {{0, k + 4, Kind::soft}, {k + 4, 2 * k + 4, Kind::solid}}},
        {"one pixel", row({{1, 0}}), {{0, 1, Kind::soft}}},
        {"one colour across", row({{PixelRuns::kShortestPlain, 255}}),
         {{0, PixelRuns::kShortestPlain, Kind::plain, 0xff123456u}}},
        {"a soft stretch of one colour stays soft", row({{k, 0}, {PixelRuns::kShortestPlain + 6, 90}, {3, 12}}),
         {{0, k, Kind::clear}, {k, k + PixelRuns::kShortestPlain + 9, Kind::soft}}},
        {"one colour inside a solid run", solidAround(40, PixelRuns::kShortestPlain, 40),
         {{0, 40, Kind::solid}, {40, 40 + PixelRuns::kShortestPlain, Kind::plain, 0xff00ff00u},
          {40 + PixelRuns::kShortestPlain, 80 + PixelRuns::kShortestPlain, Kind::solid}}},
        {"one colour too short to count", solidAround(40, PixelRuns::kShortestPlain - 1, 40),
         {{0, 79 + PixelRuns::kShortestPlain, Kind::solid}}},
    };
    for (const auto& c : cases) {
        const int width = static_cast<int>(c.pixels.size());
        // The row twice, with other pixels past its end in the pitch.
        std::vector<std::uint32_t> two(static_cast<std::size_t>(width + 3) * 2, 0xff000000u);
        std::copy(c.pixels.begin(), c.pixels.end(), two.begin());
        // The second row starts one pitch on, at width + 3. The three pixels between are opaque
        // black, so mistaking the pitch for the width would lengthen the last run or add one.
        std::copy(c.pixels.begin(), c.pixels.end(), two.begin() + width + 3);
        const PixelRuns runs = PixelRuns::of(two.data(), width + 3, width, 2);
        for (int y = 0; y < 2; ++y) {
            const std::span<const PixelRuns::Run> got = runs.row(y);
            // The span is copied into a vector because std::span has no equality comparison.
            EXPECT_EQ(std::vector<PixelRuns::Run>(got.begin(), got.end()), c.runs) << c.name << ", row " << y;
        }
    }
}

}  // namespace
