#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// Where each row of a picture is clear (alpha 0), solid (alpha 255) or soft (anything else,
/// or a mix too short to pay for telling apart), and where it is solid in one colour (plain),
/// found once when its pixels are made: a blended copy skips the clear runs, copies the solid
/// ones and fills the plain ones, blending only the rest; a copy as it is fills the plain runs.
class PixelRuns {
public:
    enum class Kind : std::uint8_t { clear, solid, soft, plain };
    struct Run {
        int from = 0, to = 0;  // columns [from, to)
        Kind kind = Kind::soft;
        std::uint32_t colour = 0;  // plain: every pixel's value (opaque)
        bool operator==(const Run&) const = default;
    };
    /// Clear and solid runs shorter than this are counted as soft (blending them gives the same
    /// pixels; below it telling them apart costs more than it saves).
    static constexpr int kShortest = 32;
    /// Solid pixels of one colour count as plain from this many on (a fill saves reading the
    /// picture; shorter, the run's own cost eats that). Soft ones of one colour stay soft:
    /// blending them from a constant measured slower than the vector blend of the pixels.
    static constexpr int kShortestPlain = 64;

    /// The runs of 32-bit ARGB pixels, `pitch` pixels a row.
    static PixelRuns of(const std::uint32_t* pixels, int pitch, int width, int height);

    /// Row `y`'s runs, left to right, covering the row.
    std::span<const Run> row(int y) const {
        return {runs_.data() + rowStarts_[static_cast<std::size_t>(y)],
                runs_.data() + rowStarts_[static_cast<std::size_t>(y) + 1]};
    }

    /// Whether row `y` has a plain run (else a copy as it is copies the row whole).
    bool hasPlain(int y) const { return plainRows_[static_cast<std::size_t>(y)] != 0; }

private:
    std::vector<Run> runs_;
    std::vector<std::uint8_t> plainRows_;  // per row: 1 when it has a plain run
    std::vector<std::uint32_t> rowStarts_;  // first run of each row, and one past the last row's
};

}  // namespace engine
