/*
 * Measures and renders a line of text, from cached pictures where that gives SDL_ttf's own result
 * and through SDL_ttf otherwise. Both public calls first ask lay(), which splits the line into
 * single digits plus one tail, checks each neighbouring pair and gives every piece its place. A
 * count of 0 from it sends the caller to the whole-line route, so a refusal costs time but not the
 * text. The piece and pair caches are shared by both calls and are trimmed together, and digits
 * outlive that trimming.
 */
#include "engine/ui/GlyphLines.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace engine::ui {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// How many digits the line starts with.
std::size_t numberLength(const std::string& line) {
    std::size_t n = 0;
    while (n < line.size() && isDigit(line[n])) ++n;
    // "12 m" gives 2, "m 12" gives 0.
    return n;
}

/// The code point at `at` of well-formed UTF-8, or 0.
std::uint32_t codePointAt(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return lead;
    // The lead byte's high bits tell the sequence length; 0 marks a byte that cannot start a
    // sequence, such as a stray continuation byte.
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2, the mask 0x1f and
    // the payload 3; the loop then makes 3 << 6 | 0x29 = 0xe9.
    std::uint32_t point = lead & (0x7fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xc0) != 0x80) return 0;
        point = point << 6 | (next & 0x3fu);
    }
    return point;
}

/// A mark that shaping would place over the character before it.
bool combines(std::uint32_t point) {
    return (point >= 0x300 && point <= 0x36f) || (point >= 0x1ab0 && point <= 0x1aff) ||
           (point >= 0x1dc0 && point <= 0x1dff) || (point >= 0x20d0 && point <= 0x20ff) ||
           (point >= 0xfe20 && point <= 0xfe2f);
}

// Null when SDL_ttf fails; otherwise the caller owns the surface, and coverageOf() takes it over.
SDL_Surface* whole(_TTF_Font* font, const std::string& line) {
    return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
}

/// The alpha of `surface` (which it frees) into `into`; false without a surface.
bool coverageOf(SDL_Surface* surface, int& width, int& height, std::vector<std::uint8_t>& into) {
    if (!surface) return false;
    SDL_Surface* const argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                                  ? surface
                                  : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // Conversion makes a second surface, so the source is freed here even when the conversion
    // failed.
    if (argb != surface) SDL_FreeSurface(surface);
    if (!argb) return false;
    width = argb->w;
    height = argb->h;
    into.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface's rows may be padded beyond width
        // * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        std::uint8_t* const out = into.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // ARGB8888 holds alpha in the top byte of each 32-bit value, whatever the byte order of
        // the machine.
        for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_FreeSurface(argb);
    return true;
}

}  // namespace

bool GlyphLines::laidFromPieces(const std::string& line) {
    const std::size_t digits = numberLength(line);
    if (digits == 0) return false;
    if (digits == line.size()) return true;
    const std::uint32_t next = codePointAt(line, digits);
    // In "5" followed by U+0301 the mark belongs over the 5, which separately drawn pieces could
    // not reproduce, so such a line is refused. Malformed UTF-8 after the number gives 0 and is
    // refused too.
    return next != 0 && !combines(next);
}

const GlyphLines::Piece* GlyphLines::piece(_TTF_Font* font, const std::string& text) {
    const auto key = std::pair<const _TTF_Font*, std::string>{font, text};
    if (const auto it = pieces_.find(key); it != pieces_.end()) return &it->second;
    const bool digit = text.size() == 1 && isDigit(text[0]);
    // Trimming here cannot pull a picture from under lay(): the pieces it has already placed are
    // digits, which stay, and a tail comes last in its line. The same holds for the first piece in
    // sitsAsTtfSetsIt().
    if (!digit && tails_ >= kKeptTails) {
        // Tails that change (a clock's seconds) would pile up: start again.
        const auto tail = [](const auto& entry) {
            const std::string& text = entry.first.second;
            // Pairs of two digits pass this test and are kept; a digit joined to a tail contains a
            // non-digit and goes.
            return !std::all_of(text.begin(), text.end(), isDigit) || text.size() > 2;
        };
        std::erase_if(pieces_, tail);
        std::erase_if(pairs_, tail);
        tails_ = 0;
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const std::uint32_t first = codePointAt(text, 0);
    if (first == 0 || TTF_GlyphMetrics32(font, first, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
    Piece made;
    // A glyph that reaches left of its pen position has a negative minX, and its picture starts
    // that far back; a positive minX leaves the offset at 0.
    made.offset = std::min(minX, 0);
    made.advance = advance;
    if (!coverageOf(whole(font, text), made.width, made.height, made.alpha)) return nullptr;
    if (!digit) ++tails_;
    // Map nodes do not move on insertion, so the pointer holds until the entry is erased.
    return &pieces_.emplace(key, std::move(made)).first->second;
}

bool GlyphLines::sitsAsTtfSetsIt(_TTF_Font* font, const std::string& first, const std::string& second) {
    // `first` is a single digit, so the joined text cannot stand for two different splits.
    const auto key = std::pair<const _TTF_Font*, std::string>{font, first + second};
    if (const auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    const Piece* const a = piece(font, first);
    const Piece* const b = piece(font, second);
    int ttfWidth = 0, ttfHeight = 0;
    // With both offsets 0, both widths 9 and an advance of 10, the pieces span max(9, 10 + 9) =
    // 19; if kerning makes SDL_ttf answer 18, the pair is refused. A failed piece or measurement
    // is remembered as a refusal as well.
    const bool fits = a && b && TTF_SizeUTF8(font, key.second.c_str(), &ttfWidth, &ttfHeight) == 0 &&
                      std::max(a->offset + a->width, a->advance + b->offset + b->width) == ttfWidth;
    pairs_.emplace(key, fits);
    return fits;
}

// On a return of 0, `placed` and `width` may be partly filled and must not be used.
std::size_t GlyphLines::lay(_TTF_Font* font, const std::string& line, Placed (&placed)[kLongest], int& width) {
    if (!laidFromPieces(line)) return 0;
    const std::size_t digits = numberLength(line);
    const std::size_t count = digits + (digits < line.size() ? 1 : 0);
    // 64 digits alone still fit; 64 digits with a tail make 65 pieces and are refused.
    if (count > kLongest) return 0;
    int pen = 0;
    width = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string text = i < digits ? line.substr(i, 1) : line.substr(digits);
        if (i > 0 && !sitsAsTtfSetsIt(font, line.substr(i - 1, 1), text)) return 0;
        const Piece* const p = piece(font, text);
        if (!p) return 0;
        placed[i] = {p, pen + p->offset};
        // The width is the furthest right edge of the pictures, not the final pen position, which
        // may lie beyond the last one.
        width = std::max(width, placed[i].left + p->width);
        pen += p->advance;
    }
    return count;
}

int GlyphLines::width(_TTF_Font* font, const std::string& line) {
    if (line.empty() || !font) return 0;
    Placed placed[kLongest];
    int laid = 0;
    if (lay(font, line, placed, laid) > 0) return laid;
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 ? w : 0;
}

bool GlyphLines::render(_TTF_Font* font, const std::string& line, Coverage& into) {
    if (line.empty() || !font) return false;
    Placed placed[kLongest];
    int width = 0;
    const std::size_t count = lay(font, line, placed, width);
    // Every piece is as high as SDL_ttf makes a line of this font (its outline included).
    const int height = count > 0 ? placed[0].piece->height : 0;
    // Also taken when the pieces have no extent, leaving the result to SDL_ttf.
    if (count == 0 || width <= 0 || height <= 0) return coverageOf(whole(font, line), into.width, into.height, into.alpha);
    into.width = width;
    into.height = height;
    // Cleared to 0 first, since the pieces are merged in by OR and a reused buffer still holds the
    // previous line.
    into.alpha.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Piece& p = *placed[i].piece;
        const int left = placed[i].left;
        // Limits the columns to those inside the line: with left = -1 the copy starts at column 1
        // of the piece, so nothing is written before the row.
        const int from = std::max(0, -left), to = std::min(p.width, width - left);
        for (int y = 0; y < std::min(p.height, height); ++y) {
            std::uint8_t* const row = into.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + left;
            const std::uint8_t* const coverage = p.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
            // OR keeps what a neighbour already drew where pictures overlap: 0x80 and 0x40 give
            // 0xc0, while a plain copy would let a piece's empty margin erase it.
            for (int x = from; x < to; ++x) row[x] = static_cast<std::uint8_t>(row[x] | coverage[x]);
        }
    }
    return true;
}

}  // namespace engine::ui
