#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;
struct _TTF_Font;

namespace engine::ui {

/// White lines of text as SDL_ttf's blended rendering makes them, put together from pictures
/// drawn once per font: a count that changes every few frames (the metres, the wallet) costs
/// copies, not a new rendering. A line that starts with a number is laid from the digits'
/// own pictures, each at its pen position, then what follows the number (" mét") as SDL_ttf
/// renders it alone; where pictures overlap their coverage joins as SDL_ttf joins it (bitwise
/// or). Digits take no kerning; a line whose laid width is not SDL_ttf's (a kerning at the
/// number's end) and any other line are rendered whole, so the alpha is the library's to the
/// byte. Main thread only.
class GlyphLines {
public:
    static constexpr std::size_t kKeptTails = 256;

    GlyphLines() = default;
    GlyphLines(const GlyphLines&) = delete;
    GlyphLines& operator=(const GlyphLines&) = delete;

    /// The line in white with its coverage in alpha (ARGB8888), or nullptr for an empty line
    /// or on failure; the caller frees it.
    SDL_Surface* render(_TTF_Font* font, const std::string& line);
    /// Whether `line` is the kind laid from pieces: a number first, then anything that does
    /// not begin with a combining mark.
    static bool laidFromPieces(const std::string& line);
    /// Pictures kept (digits and tails), for tests.
    std::size_t pieceCount() const { return pieces_.size(); }

private:
    struct Piece {
        int offset = 0;   // where its picture starts, from its pen position
        int advance = 0;  // how far a digit moves the pen
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> alpha;  // width x height coverage
    };
    /// `text` drawn alone: a digit, or the tail of a line after its number.
    const Piece* piece(_TTF_Font* font, const std::string& text);

    std::map<std::pair<const _TTF_Font*, std::string>, Piece> pieces_;
    std::size_t tails_ = 0;
};

}  // namespace engine::ui
