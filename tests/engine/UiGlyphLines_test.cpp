// Lines put together from cached glyphs carry, byte for byte, the coverage SDL_ttf gives the
// whole line: the HUD's counts look exactly as when each value was rendered anew.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/FontCache.h"
#include "engine/ui/GlyphLines.h"

namespace {

using engine::ui::FontCache;
using engine::ui::GlyphLines;

/// The alpha of each pixel, row by row, with the picture's size in front.
std::vector<int> coverage(SDL_Surface* surface) {
    std::vector<int> out;
    if (!surface) return out;
    SDL_Surface* const argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    out = {argb->w, argb->h};
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            out.push_back(static_cast<int>(reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                                y * argb->pitch)[x] >>
                                           24));
    SDL_FreeSurface(argb);
    return out;
}

/// The same, of a line laid by GlyphLines; empty when it made nothing.
std::vector<int> laid(GlyphLines& lines, TTF_Font* font, const std::string& line) {
    GlyphLines::Coverage made;
    if (!lines.render(font, line, made)) return {};
    std::vector<int> out{made.width, made.height};
    out.insert(out.end(), made.alpha.begin(), made.alpha.end());
    return out;
}

// The HUD's counts first, then lines with kerning, marks and overhangs that must not be laid
// wrong whichever way they are drawn.
const char* const kLines[] = {
    "0123456789", "211 mét", "1821 mét", "7 mét", "98765", "1111", "2630", "4", "x2", "+150", "7 Ngày", "10 AV",
    "4Tj", "1f", "12/30", "03:59", "100%", "7\xe1\xbb\xb1",
    "AVA 1", "Tà Ya 10", "LT 4", "Vòng Quay 3", "Nhiệm Vụ 12/30", "7 Ngày", "Đăng Nhập", "Hết giờ: 03:59",
    "(12) [7] {9}", "j7 gq", "Wưỡ 8", "ự ệ ộ 100%", "1 000 000",
};

TEST(GlyphLines, LinesMatchSdlTtfRenderingByteForByte) {
    FontCache fonts;
    GlyphLines& lines = fonts.lines();
    for (const int size : {22, 29, 43, 44, 49, 64, 71, 110})
        for (const int outline : {0, 1, 3, 4, 7}) {
            TTF_Font* const font = fonts.font("", size, outline);
            ASSERT_NE(font, nullptr);
            for (const char* line : kLines) {
                const std::vector<int> whole = coverage(TTF_RenderUTF8_Blended(font, line, SDL_Color{255, 255, 255, 255}));
                ASSERT_FALSE(whole.empty());
                // Twice: made from new glyphs, then from kept ones.
                EXPECT_EQ(laid(lines, font, line), whole) << "'" << line << "' at " << size << " px, outline " << outline;
                EXPECT_EQ(laid(lines, font, line), whole) << "'" << line << "' again";
                int ttfWidth = 0, ttfHeight = 0;
                ASSERT_EQ(TTF_SizeUTF8(font, line, &ttfWidth, &ttfHeight), 0);
                EXPECT_EQ(lines.width(font, line), ttfWidth) << "'" << line << "' measured";
            }
        }
}

TEST(GlyphLines, ACountThatChangesReusesItsDigits) {
    FontCache fonts;
    GlyphLines& lines = fonts.lines();
    TTF_Font* const font = fonts.font("", 64, 4);
    ASSERT_NE(font, nullptr);
    for (int metres = 100; metres < 400; ++metres) (void)laid(lines, font, std::to_string(metres) + " mét");
    EXPECT_EQ(lines.pieceCount(), 11u) << "ten digits and the tail";
    // A clock's tail changes every second: the tails kept stay bounded.
    for (int second = 0; second < 3 * static_cast<int>(GlyphLines::kKeptTails); ++second)
        (void)laid(lines, font, "0" + std::to_string(second / 60) + ":" + std::to_string(second % 60));
    EXPECT_LE(lines.pieceCount(), 10u + GlyphLines::kKeptTails);
}

TEST(GlyphLines, OnlyLinesThatStartWithANumberAreLaidFromPieces) {
    struct Case {
        const char* line;
        bool laid;
    };
    const Case cases[] = {
        {"211 mét", true},
        {"2630", true},
        {"12/30", true},
        {"3\xcc\x81", false},  // a combining mark would sit on the digit
        {"x2", false},
        {"Tiếng 3", false},
        {"\xff\xfe 1", false},
        {"", false},
    };
    FontCache fonts;
    TTF_Font* const font = fonts.font("", 44, 4);
    ASSERT_NE(font, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphLines::laidFromPieces(c.line), c.laid) << c.line;
        if (c.line[0] == '\0') {
            EXPECT_TRUE(laid(fonts.lines(), font, c.line).empty());
            continue;
        }
        const std::vector<int> whole = coverage(TTF_RenderUTF8_Blended(font, c.line, SDL_Color{255, 255, 255, 255}));
        EXPECT_EQ(laid(fonts.lines(), font, c.line), whole) << c.line;
    }
}

}  // namespace
