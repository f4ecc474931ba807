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
    return n;
}

/// The code point at `at` of well-formed UTF-8, or 0.
std::uint32_t codePointAt(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return lead;
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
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

SDL_Surface* whole(_TTF_Font* font, const std::string& line) {
    return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace

bool GlyphLines::laidFromPieces(const std::string& line) {
    const std::size_t digits = numberLength(line);
    if (digits == 0) return false;
    if (digits == line.size()) return true;
    const std::uint32_t next = codePointAt(line, digits);
    return next != 0 && !combines(next);
}

const GlyphLines::Piece* GlyphLines::piece(_TTF_Font* font, const std::string& text) {
    const auto key = std::pair<const _TTF_Font*, std::string>{font, text};
    if (const auto it = pieces_.find(key); it != pieces_.end()) return &it->second;
    const bool digit = text.size() == 1 && isDigit(text[0]);
    if (!digit && tails_ >= kKeptTails) {
        // Tails that change (a clock's seconds) would pile up: start again.
        std::erase_if(pieces_, [](const auto& entry) { return entry.first.second.size() != 1 || !isDigit(entry.first.second[0]); });
        tails_ = 0;
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const std::uint32_t first = codePointAt(text, 0);
    if (first == 0 || TTF_GlyphMetrics32(font, first, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
    SDL_Surface* const drawn = whole(font, text);
    SDL_Surface* const argb = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (!argb) return nullptr;
    Piece made;
    made.offset = std::min(minX, 0);
    made.advance = advance;
    made.width = argb->w;
    made.height = argb->h;
    made.alpha.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            made.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_FreeSurface(argb);
    if (!digit) ++tails_;
    return &pieces_.emplace(key, std::move(made)).first->second;
}

SDL_Surface* GlyphLines::render(_TTF_Font* font, const std::string& line) {
    if (line.empty() || !font) return nullptr;
    int width = 0, height = 0;
    if (!laidFromPieces(line) || TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0 || width <= 0 || height <= 0)
        return whole(font, line);
    const std::size_t digits = numberLength(line);
    // Where each piece goes: the digits at their advances, then the tail.
    struct Placed {
        const Piece* piece;
        int left;
    };
    Placed placed[64];
    std::size_t count = 0;
    int pen = 0;
    const std::size_t pieces = digits + (digits < line.size() ? 1 : 0);
    if (pieces > std::size(placed)) return whole(font, line);
    for (std::size_t i = 0; i < pieces; ++i) {
        const Piece* const p = piece(font, i < digits ? line.substr(i, 1) : line.substr(digits));
        if (!p) return whole(font, line);
        placed[count++] = {p, pen + p->offset};
        pen += p->advance;
    }
    // Laid as wide as SDL_ttf lays it, or it kerned somewhere: then it is rendered whole.
    const Placed& last = placed[count - 1];
    if (last.left + last.piece->width != width) return whole(font, line);
    SDL_Surface* const out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0x00ffffffu);  // white, nothing showing yet
    for (std::size_t i = 0; i < count; ++i) {
        const Piece& p = *placed[i].piece;
        const int left = placed[i].left;
        for (int y = 0; y < std::min(p.height, height); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch);
            const std::uint8_t* coverage = p.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
            for (int x = std::max(0, -left); x < p.width && left + x < width; ++x)
                row[left + x] |= static_cast<std::uint32_t>(coverage[x]) << 24;
        }
    }
    return out;
}

}  // namespace engine::ui
