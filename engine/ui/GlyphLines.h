#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace engine::ui {

/// The coverage of lines of text as SDL_ttf's blended rendering makes them, put together from
/// pictures drawn once per font: a count that changes every few frames (the metres, the wallet) costs
/// copies, not a new rendering. A line that starts with a number is laid from the digits'
/// own pictures, each at its pen position, then what follows the number (" mét") as SDL_ttf
/// renders it alone; where pictures overlap their coverage joins as SDL_ttf joins it (bitwise
/// or). Each pair of neighbours is checked once against SDL_ttf's width of the two: a pair
/// with a kerning, and any line not of that kind, is rendered whole, so the alpha is the
/// library's to the byte. Main thread only.
class GlyphLines {
public:
    static constexpr std::size_t kKeptTails = 256;

    GlyphLines() = default;
    GlyphLines(const GlyphLines&) = delete;
    GlyphLines& operator=(const GlyphLines&) = delete;

    /// A line's coverage, one byte a pixel, row after row.
    struct Coverage {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> alpha;
    };
    /// The line's coverage (the alpha of SDL_ttf's white blended line) into `into`; false for
    /// an empty line or on failure. `into` keeps its room from call to call.
    bool render(_TTF_Font* font, const std::string& line, Coverage& into);
    /// Whether `line` is the kind laid from pieces: a number first, then anything that does
    /// not begin with a combining mark.
    static bool laidFromPieces(const std::string& line);
    /// The width SDL_ttf gives `line` (TTF_SizeUTF8's), 0 on failure; from the pieces, without
    /// shaping the line, when it is laid from them.
    int width(_TTF_Font* font, const std::string& line);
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
    struct Placed {
        const Piece* piece;
        int left;
    };
    static constexpr std::size_t kLongest = 64;  // pieces of a line laid from them
    /// Where the pieces of `line` go, their count and the line's width; a count of 0 when the
    /// line is not laid from pieces or two of its neighbours do not sit as SDL_ttf sets them.
    std::size_t lay(_TTF_Font* font, const std::string& line, Placed (&placed)[kLongest], int& width);
    /// `text` drawn alone: a digit, or the tail of a line after its number.
    const Piece* piece(_TTF_Font* font, const std::string& text);
    /// Whether the pieces `first` and `second` side by side are as wide as SDL_ttf makes the two
    /// (no kerning between them): asked of SDL_ttf once per font and pair.
    bool sitsAsTtfSetsIt(_TTF_Font* font, const std::string& first, const std::string& second);

    std::map<std::pair<const _TTF_Font*, std::string>, Piece> pieces_;
    std::map<std::pair<const _TTF_Font*, std::string>, bool> pairs_;  // first + second, checked
    std::size_t tails_ = 0;
};

}  // namespace engine::ui
