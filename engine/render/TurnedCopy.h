#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Rect.h"

namespace engine {

/// Where a turned copy's pixels come from, worked out the way the software renderer turns a
/// copy: the source (clipped to the picture) is first brought to the target's whole-pixel
/// size, nearest-neighbour, then turned about the centre nearest-neighbour into a picture
/// just big enough to hold it, which lands at `landing()` and is blended there. Pixels of
/// that picture the turned source does not reach are clear.
class TurnedCopy {
public:
    /// nullopt when nothing would be drawn (an empty source or target). `centreX`, `centreY`:
    /// the turning point relative to the target's top-left corner, in pixels.
    static std::optional<TurnedCopy> of(const RectI& pictureRect, const RectI& source, const RectI& target,
                                        double clockwiseDegrees, float centreX, float centreY, bool flipX, bool flipY);

    /// The turned picture's place on the target (before any clip).
    const RectI& landing() const { return landing_; }
    /// `count` pixels of the turned picture's row `y` from column `x` (relative to the landing),
    /// read from `pixels` (`pitch` pixels a row); clear ones are 0.
    void gather(const std::uint32_t* pixels, int pitch, int x, int y, int count, std::uint32_t* out) const;

private:
    std::vector<int> columns_;  // picture column of each column at the target's size
    std::vector<int> rows_;     // picture row of each row at the target's size
    RectI landing_;
    int quarter_ = -1;          // 0 to 3: a whole number of quarter turns; -1: any other angle
    bool flipX_ = false, flipY_ = false;
    // Any angle: 16.16 steps back through the sized picture per pixel across.
    int cosStep_ = 0, sinStep_ = 0;
    int columnOffset_ = 0, rowOffset_ = 0;  // the turned picture's top-left from the target's
    float centreXf_ = 0.0f, centreYf_ = 0.0f;  // the turning point
    int centreX_ = 0, centreY_ = 0;            // the same in 16.16
    // Quarter turns: an index into the sized picture (its width a row), its step across and per row.
    long long start_ = 0, stepAcross_ = 0, stepDown_ = 0;
};

}  // namespace engine
