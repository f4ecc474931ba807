/*
 * Turns a string and a style into one ARGB picture plus the lines the text was broken into.
 * rasteriseText opens the fonts, has the text broken by measured width, sizes a canvas for
 * letters, outline and shadow together, and draws the lines in three passes. Each line arrives as
 * a coverage map, one byte per pixel, which is tinted and laid over the canvas in software; only
 * the finished canvas becomes a texture. Font size, outline and shadow offset are rounded to whole
 * pixels before the layout uses them.
 */
#include "engine/ui/TextRaster.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/GlyphLines.h"

namespace engine::ui {

namespace {

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// Greedy line breaking at spaces; a word wider than a line is cut between code points.
std::vector<std::string> breakLines(TTF_Font* font, const std::string& text, std::optional<int> width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Every paragraph gives at least one line, even an empty one: "a\n" gives two lines. The
    // result is therefore never empty, which rasteriseText relies on when it subtracts 1 from the
    // line count.
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!width) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            // `line` is the open line, not yet stored. A word that does not fit closes it, and is
            // cut only when it is too wide for a line of its own.
            const auto place = [&](const std::string& word) {
                const std::string joined = line.empty() ? word : line + ' ' + word;
                if (textWidth(font, joined) <= *width) {
                    line = joined;
                    return;
                }
                if (!line.empty()) lines.push_back(std::exchange(line, {}));
                if (textWidth(font, word) <= *width) {
                    line = word;
                    return;
                }
                for (const std::string& point : splitCodePoints(word)) {
                    // The test for an empty line puts at least one code point on each line, even
                    // when the width is smaller than a glyph. The rest of a cut word stays open,
                    // so the next word may join it.
                    if (!line.empty() && textWidth(font, line + point) > *width) lines.push_back(std::exchange(line, {}));
                    line += point;
                }
            };
            std::size_t from = 0;
            while (from <= paragraph.size()) {
                const std::size_t space = paragraph.find(' ', from);
                const std::string word = paragraph.substr(from, space == std::string::npos ? std::string::npos : space - from);
                // Runs of spaces give empty words, which are dropped; unwrapped paragraphs keep
                // their spaces.
                if (!word.empty()) place(word);
                if (space == std::string::npos) break;
                from = space + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

float unit(std::uint32_t value, int shift) { return static_cast<float>((value >> shift) & 0xffu) / 255.0f; }
// Adding a half makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint32_t byte(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// Lays `glyphs` (a line's coverage) in `tint` over `target` at (x, y), with the
/// straight-alpha "over" rule so that soft edges keep their colour on a transparent picture.
void blendOver(SDL_Surface& target, const GlyphLines::Coverage& glyphs, int x, int y, Color tint) {
    // A line's pixels take few (coverage, pixel below) pairs: the outside is clear, the
    // inside of an outline one colour. Each pair's result is worked out once.
    struct Known {
        std::uint32_t below = 0;
        std::uint32_t coverage = 0;  // 256: nothing known yet
        std::uint32_t result = 0;
    };
    constexpr std::size_t kKnown = 1024;
    std::array<Known, kKnown> known;
    // Real coverage ends at 255, so 256 never matches a pixel. The table must not outlive the
    // call, because its results depend on `tint`, which is not part of the key.
    known.fill(Known{0, 256, 0});
    for (int row = 0; row < glyphs.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.h) continue;
        const std::uint8_t* in = glyphs.alpha.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(glyphs.width);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) + ty * target.pitch);
        for (int col = 0; col < glyphs.width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.w) continue;
            const std::uint32_t coverage = in[col];
            const float a = static_cast<float>(coverage) / 255.0f * tint.a;
            if (a <= 0.0f) continue;
            const std::uint32_t below = out[tx];
            // Pairs that hash alike overwrite each other, which costs a recalculation but never
            // gives a wrong colour, since both parts of the key are compared.
            Known& slot = known[((below * 2654435761u) ^ (coverage * 40503u)) % kKnown];
            if (slot.coverage == coverage && slot.below == below) {
                out[tx] = slot.result;
                continue;
            }
            const float da = unit(below, 24);
            // With a = 0.5 over a clear pixel (da = 0), oa is 0.5 and mix gives top * 0.5 / 0.5,
            // the full tint colour. Over an opaque pixel oa is 1 and mix is the average of the two
            // colours.
            const float oa = a + da * (1.0f - a);
            const auto mix = [&](float top, int shift) { return (top * a + unit(below, shift) * da * (1.0f - a)) / oa; };
            out[tx] = byte(oa) << 24 | byte(mix(tint.r, 16)) << 16 | byte(mix(tint.g, 8)) << 8 | byte(mix(tint.b, 0));
            slot = {below, coverage, out[tx]};
        }
    }
}

}  // namespace

std::vector<std::string> splitCodePoints(const std::string& utf8) {
    std::vector<std::string> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so C3 A9 is taken as two
        // bytes. A stray continuation byte fits no pattern and stands alone.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
        if (i + length > utf8.size()) length = 1;
        // A byte not of the form 10xxxxxx cuts the length to 1, which also ends the loop; the
        // bytes after the lead are then examined afresh.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(utf8[i + k]) & 0xc0) != 0x80) length = 1;
        points.push_back(utf8.substr(i, length));
        i += length;
    }
    return points;
}

TextImage rasteriseText(FontCache& fonts, const std::string& utf8, const TextStyle& style, float pixelScale,
                        std::optional<int> wrapWidthPixels) {
    TextImage image;
    if (utf8.empty()) return image;
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize * pixelScale)));
    // A thin outline does not vanish at a small scale: width 1 at scale 0.3 rounds to 0 and is
    // raised to 1 pixel.
    const int outline = style.outlineWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * pixelScale))) : 0;
    TTF_Font* const font = fonts.font(style.font, size);
    TTF_Font* const outlineFont = outline > 0 ? fonts.font(style.font, size, outline) : nullptr;
    if (!font || (outline > 0 && !outlineFont)) return image;

    std::optional<int> width;
    // The outline takes room on both sides: 300 pixels with an outline of 2 leave 296 for the
    // letters. The shadow is not counted, so it can make the picture wider than the given width.
    if (style.wrap && wrapWidthPixels) width = std::max(1, *wrapWidthPixels - 2 * outline);
    image.lines = breakLines(font, utf8, width);

    const int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.x * pixelScale)) : 0;
    // The style's y points up and the surface's down, hence the sign: -3 at scale 1 moves the
    // shadow 3 pixels down.
    const int shadowY = style.shadow ? static_cast<int>(std::lround(-style.shadowOffset.y * pixelScale)) : 0;
    const int lineSkip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * style.lineSpacing)));
    std::vector<int> widths;
    widths.reserve(image.lines.size());
    for (const std::string& line : image.lines) widths.push_back(fonts.lines().width(font, line));
    const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const int blockW = widest + 2 * outline;
    const int blockH = lineSkip * static_cast<int>(image.lines.size() - 1) + TTF_FontHeight(font) + 2 * outline;
    // A shadow to the left or upwards needs room before the text: with shadowX = -3 the text
    // starts at 3 on a canvas 3 pixels wider.
    const int originX = std::max(0, -shadowX), originY = std::max(0, -shadowY);
    SDL_Surface* const canvas = SDL_CreateRGBSurfaceWithFormat(0, blockW + std::abs(shadowX), blockH + std::abs(shadowY),
                                                               32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) {
        Log::error(std::string("Cannot make a text picture: ") + SDL_GetError());
        return image;
    }
    std::memset(canvas->pixels, 0, static_cast<std::size_t>(canvas->pitch) * static_cast<std::size_t>(canvas->h));

    const float alignFactor = style.horizontal == HorizontalAlign::left ? 0.0f
                              : style.horizontal == HorizontalAlign::right ? 1.0f
                                                                           : 0.5f;
    // Shadows first, then outlines, then the letters, so no line's shadow falls on another's letters.
    GlyphLines::Coverage coverage;
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < image.lines.size(); ++i) {
            const std::string& line = image.lines[i];
            // Lines align against the widest line, not the wrap width: with widest 100, a centred
            // line of 60 moves by 40 * 0.5 = 20.
            const int x = originX + static_cast<int>(std::lround((widest - widths[i]) * alignFactor));
            const int y = originY + static_cast<int>(i) * lineSkip;
            const bool outlined = outline > 0;
            if (pass == 0 && style.shadow) {
                if (fonts.lines().render(outlined ? outlineFont : font, line, coverage))
                    blendOver(*canvas, coverage, x + shadowX + (outlined ? 0 : outline), y + shadowY + (outlined ? 0 : outline),
                              style.shadowColor);
            } else if (pass == 1 && outlined) {
                if (fonts.lines().render(outlineFont, line, coverage)) blendOver(*canvas, coverage, x, y, style.outlineColor);
            } else if (pass == 2) {
                // The outlined picture reaches `outline` pixels further out on each side, so the
                // letters move in by that much to sit in its middle.
                if (fonts.lines().render(font, line, coverage))
                    blendOver(*canvas, coverage, x + outline, y + outline, style.color);
            }
        }
    }
    image.texture = Texture2D::fromSurface(canvas);
    return image;
}

}  // namespace engine::ui
