/*
 * Checks how text is turned into pictures and drawn, by counting coloured pixels in captured
 * frames and by calling `rasteriseText` directly. `makeText` puts a label on a canvas, `frame()`
 * draws it and returns the picture, and `drawnRect()` tells where the text landed. `countPixels`
 * then compares the picture with the element's rectangle in window pixels. Sizes are design units,
 * drawn here at half scale, so a 60-unit font is 30 pixels.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_test;

namespace {

constexpr const char* kLine = "Chạy tiếp nhé! Đường còn dài";

struct PixelCount {
    int inside = 0;
    int outside = 0;
};

/// Pixels matching `test`, inside and outside a window rectangle (a pixel of slack on each side).
template <class Test>
PixelCount countPixels(const Texture2D& shot, const RectF& r, Test test) {
    // The whole picture is scanned, so stray pixels are found wherever they are. With the slack, a
    // rectangle at x 130 and 700 wide accepts columns 129 to 830.
    PixelCount count;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (!test(shot.pixel(x, y))) continue;
            const bool in = x >= r.x - 1 && x < r.x + r.w + 1 && y >= r.y - 1 && y < r.y + r.h + 1;
            (in ? count.inside : count.outside)++;
        }
    return count;
}

// No pixel can pass both this and `green`, since one needs red above 0.5 and the other below 0.3.
// Blended edge pixels may pass neither, which is why the tests ask for minimum counts.
bool bright(Color c) { return c.r > 0.5f && c.g > 0.5f && c.b > 0.5f; }
bool green(Color c) { return c.g > 0.5f && c.r < 0.3f && c.b < 0.3f; }

class UiText : public UiFixture {
protected:
    Text& makeText(Vec2 size, const std::string& utf8, float fontSize = 60.0f) {
        GameObject& box = makeBox(makeCanvas(1), "label", size);
        Text& text = box.addComponent<Text>();
        text.setText(utf8);
        text.setFontSize(fontSize);
        return text;
    }
};

TEST_F(UiText, DefaultFontHasEveryVietnameseLetter) {
    FontCache& fonts = ui.fonts();
    TTF_Font* const font = fonts.font("", 40);
    ASSERT_NE(font, nullptr);
    const std::string alphabet =
        "aàáảãạăằắẳẵặâầấẩẫậeèéẻẽẹêềếểễệiìíỉĩịoòóỏõọôồốổỗộơờớởỡợuùúủũụưừứửữựyỳýỷỹỵđ"
        "AÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬEÈÉẺẼẸÊỀẾỂỄỆIÌÍỈĨỊOÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢUÙÚỦŨỤƯỪỨỬỮỰYỲÝỶỸỴĐ";
    for (const std::string& letter : splitCodePoints(alphabet)) {
        // Decode the letter back to a code point.
        const auto* b = reinterpret_cast<const unsigned char*>(letter.data());
        // Undoes UTF-8 for one to three bytes, which covers this alphabet. "đ" is C4 91: (0x04 <<
        // 6) | 0x11 = 0x111. "ạ" is E1 BA A1: (0x1 << 12) | (0x3A << 6) | 0x21 = 0x1EA1.
        Uint32 point = letter.size() == 1 ? b[0]
                       : letter.size() == 2 ? ((b[0] & 0x1fu) << 6) | (b[1] & 0x3fu)
                                            : ((b[0] & 0x0fu) << 12) | ((b[1] & 0x3fu) << 6) | (b[2] & 0x3fu);
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, point)) << letter;
    }
}

TEST_F(UiText, VietnameseTextIsDrawnInsideItsRectangleOnly) {
    Text& text = makeText({1400, 200}, kLine);
    const auto shot = frame();
    ASSERT_TRUE(shot);
    // `rectOf` answers in canvas units and the captured frame is in window pixels, so the
    // rectangle is converted before counting. 1400 units become 700 pixels.
    const RectF rect = ui.screen().toWindow(*ui.rectOf(text.gameObject()));
    EXPECT_FLOAT_EQ(rect.w, 700.0f);
    const PixelCount white = countPixels(*shot, rect, bright);
    EXPECT_GT(white.inside, 1500);  // a line of 60-unit letters at half scale
    EXPECT_EQ(white.outside, 0);
    // The letters sit in the picture's own rectangle, centred in the element.
    const RectF drawn = text.drawnRect();
    EXPECT_NEAR(drawn.x + drawn.w / 2, rect.x + rect.w / 2, 1.0f);
    EXPECT_NEAR(drawn.y + drawn.h / 2, rect.y + rect.h / 2, 1.0f);
    EXPECT_LT(drawn.h, 50.0f);  // one line: 60 design units are 30 pixels here
}

TEST_F(UiText, OutlineSurroundsTheLettersInItsOwnColour) {
    Text& text = makeText({1400, 200}, kLine);
    auto shotPlain = frame();
    // A first picture without an outline shows that the window has no green of its own, so green
    // counted later comes from the outline.
    EXPECT_EQ(countPixels(*shotPlain, {0, 0, 960, 540}, green).inside, 0);

    // The style is edited in place and no setter is called; the next drawn frame must still pick
    // up the change.
    text.editStyle().outlineWidth = 4.0f;
    text.editStyle().outlineColor = {0, 1, 0, 1};
    const auto shot = frame();
    const RectF rect = ui.screen().toWindow(*ui.rectOf(text.gameObject()));
    const PixelCount outline = countPixels(*shot, rect, green);
    EXPECT_GT(outline.inside, 1000);
    EXPECT_EQ(outline.outside, 0);
    // The letters still show white over their outline.
    EXPECT_GT(countPixels(*shot, rect, bright).inside, 1000);
    EXPECT_GT(text.drawnRect().h, 30.0f);  // 2 pixels of outline on each side
}

TEST_F(UiText, ShadowFallsBelowAndRightOfTheLetters) {
    Text& text = makeText({1400, 200}, "Đường");
    text.editStyle().shadow = true;
    // The offset is in design units with y upwards, so {8, -8} is right and down, 4 pixels each
    // way at half scale.
    text.editStyle().shadowOffset = {8, -8};
    text.editStyle().shadowColor = {0, 1, 0, 1};
    const auto shot = frame();
    const RectF drawn = text.drawnRect();
    // The shadow's lowest and rightmost pixels lie past the letters'.
    int lowestWhite = 0, lowestGreen = 0, rightWhite = 0, rightGreen = 0;
    for (int y = 0; y < shot->height(); ++y)
        for (int x = 0; x < shot->width(); ++x) {
            const Color c = shot->pixel(x, y);
            // Picture rows count downwards, so the largest y is the lowest pixel.
            if (bright(c)) lowestWhite = std::max(lowestWhite, y), rightWhite = std::max(rightWhite, x);
            if (green(c)) lowestGreen = std::max(lowestGreen, y), rightGreen = std::max(rightGreen, x);
        }
    // The shadow repeats the shape of the letters, so its extreme pixels are shifted by exactly
    // the offset.
    EXPECT_EQ(lowestGreen - lowestWhite, 4);
    EXPECT_EQ(rightGreen - rightWhite, 4);
    // The drawn rectangle includes room for the shadow, not just for the letters.
    EXPECT_LE(rightGreen, drawn.x + drawn.w);
}

struct AlignCase {
    const char* name;
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    float wantX;  // 0: the left edge of the rectangle, 1: the right edge
    float wantY;  // 0: top, 1: bottom
};

TEST_F(UiText, AlignsItsBlockInTheRectangle) {
    Text& text = makeText({1000, 400}, "Vâng");
    const AlignCase cases[] = {
        {"left top", HorizontalAlign::left, VerticalAlign::top, 0, 0},
        {"centre middle", HorizontalAlign::center, VerticalAlign::middle, 0.5f, 0.5f},
        {"right bottom", HorizontalAlign::right, VerticalAlign::bottom, 1, 1},
    };
    const RectF rect = ui.screen().toWindow(*ui.rectOf(text.gameObject()));
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        text.editStyle().horizontal = c.horizontal;
        text.editStyle().vertical = c.vertical;
        // The picture itself is not needed, but a frame must be drawn before `drawnRect()`
        // reflects the new alignment.
        frame();
        const RectF d = text.drawnRect();
        // The space left over in the rectangle is shared out by the wanted fraction: 0 keeps the
        // text at the left edge, 0.5 puts half the space before it, and 1 puts all of it there.
        EXPECT_NEAR(d.x, rect.x + (rect.w - d.w) * c.wantX, 1.0f);
        EXPECT_NEAR(d.y, rect.y + (rect.h - d.h) * c.wantY, 1.0f);
    }
}

TEST_F(UiText, WrapsToTheRectangleWidthAndBreaksLongWords) {
    TextStyle style;
    style.fontSize = 40.0f;
    // The last two arguments are the pixels per design unit and the greatest width in pixels;
    // without a width, lines are not wrapped.
    const TextImage wrapped = rasteriseText(ui.fonts(), kLine, style, 1.0f, 300);
    ASSERT_TRUE(wrapped.texture);
    EXPECT_GT(wrapped.lines.size(), 1u);
    EXPECT_LE(wrapped.texture->width(), 300);
    std::string joined;
    // Wrapping drops the space at which it breaks, so joining the lines with single spaces must
    // give back the input.
    for (const std::string& line : wrapped.lines) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, kLine);  // no letter lost or doubled

    // With no space to break at, the word itself is split to keep within 120 pixels.
    const TextImage cut = rasteriseText(ui.fonts(), "Đườnggggggggggggggggg", style, 1.0f, 120);
    EXPECT_GT(cut.lines.size(), 1u);
    EXPECT_LE(cut.texture->width(), 120);
    // `rfind` with position 0 can match only at the start, so this checks that the first line
    // begins with two whole letters.
    EXPECT_EQ(cut.lines.front().rfind("Đư", 0), 0u);  // cut between letters, never inside one

    const TextImage lines = rasteriseText(ui.fonts(), "một\nhai", style, 1.0f, std::nullopt);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"một", "hai"}));
    EXPECT_FALSE(rasteriseText(ui.fonts(), "", style, 1.0f, 300).texture);
}

TEST_F(UiText, KeepsItsPictureUntilTheTextOrStyleChanges) {
    Text& text = makeText({1400, 200}, kLine);
    for (int i = 0; i < 3; ++i) engine.step();
    // Three frames share one picture: it is built for the first and reused after that.
    EXPECT_EQ(text.rebuilds(), 1);
    text.setText(kLine);  // the same text
    engine.step();
    EXPECT_EQ(text.rebuilds(), 1);
    text.setText("Còn 3 mạng");
    engine.step();
    EXPECT_EQ(text.rebuilds(), 2);
    // Colour is part of the finished picture, so changing it costs a rebuild just as new text
    // does.
    text.setColor({1, 0, 0, 1});
    engine.step();
    EXPECT_EQ(text.rebuilds(), 3);
}

TEST_F(UiText, AFontThatCannotBeOpenedIsNamedAndTheDefaultFontIsUsed) {
    // The capture has to start before the frame that tries to open the font, because that is when
    // the message is logged.
    CapturedLog log;
    Text& text = makeText({1400, 200}, kLine);
    text.editStyle().font = (art.path() / "missing.ttf").string();
    const auto shot = frame();
    EXPECT_TRUE(log.contains("missing.ttf"));
    const RectF rect = ui.screen().toWindow(*ui.rectOf(text.gameObject()));
    EXPECT_GT(countPixels(*shot, rect, bright).inside, 1500);
    log.clear();
    // Different text forces a new picture and so another request for the same font, which must not
    // repeat the message.
    text.setText("Còn nữa");
    frame();
    EXPECT_FALSE(log.contains("missing.ttf"));  // once per size
}

TEST_F(UiText, GlyphsAreDrawnAtTheWindowsPixelScale) {
    // At 960 x 540 a 60-unit font is 30 pixels tall; the picture is never stretched.
    TextStyle style;
    style.fontSize = 60.0f;
    const TextImage half = rasteriseText(ui.fonts(), "Đường", style, 0.5f, std::nullopt);
    const TextImage full = rasteriseText(ui.fonts(), "Đường", style, 1.0f, std::nullopt);
    // Letter metrics are rounded to whole pixels at each scale, so doubling is exact only to
    // within 2 pixels.
    EXPECT_NEAR(full.texture->height(), 2 * half.texture->height(), 2);
    Text& text = makeText({1400, 200}, "Đường");
    frame();
    // Equal sizes mean one picture pixel per window pixel. The text was rasterised at scale 0.5 to
    // begin with, not made at full size and shrunk.
    EXPECT_EQ(text.drawnRect().w, static_cast<float>(half.texture->width()));
    EXPECT_EQ(text.drawnRect().h, static_cast<float>(half.texture->height()));
}

}  // namespace
