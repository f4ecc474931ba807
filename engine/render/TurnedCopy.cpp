#include "engine/render/TurnedCopy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/NearestSteps.h"

namespace engine {

namespace {

/// (x, y) turned by the angle whose sine and cosine are given, about (cx, cy).
void turn(double x, double y, double sine, double cosine, double cx, double cy, double& outX, double& outY) {
    x -= cx;
    y -= cy;
    outX = cosine * x - sine * y + cx;
    outY = sine * x + cosine * y + cy;
}

}  // namespace

std::optional<TurnedCopy> TurnedCopy::of(const RectI& pictureRect, const RectI& source, const RectI& target,
                                         double clockwiseDegrees, float centreX, float centreY, bool flipX, bool flipY) {
    // An angle past a billion degrees has no whole number of quarter turns to tell: not drawn.
    if (!std::isfinite(clockwiseDegrees) || std::fabs(clockwiseDegrees) > 1e9) return std::nullopt;
    const int left = std::max(source.x, pictureRect.x), top = std::max(source.y, pictureRect.y);
    const int right = std::min(source.x + source.w, pictureRect.x + pictureRect.w);
    const int bottom = std::min(source.y + source.h, pictureRect.y + pictureRect.h);
    const int w = target.w, h = target.h;
    if (right <= left || bottom <= top || w <= 0 || h <= 0) return std::nullopt;
    TurnedCopy copy;
    copy.columns_ = nearestSteps(left, right - left, w);
    copy.rows_ = nearestSteps(top, bottom - top, h);
    copy.flipX_ = flipX;
    copy.flipY_ = flipY;

    // The turned picture's bounds: the corner pixels' centres turned, rounded outwards.
    const double radians = clockwiseDegrees * (std::numbers::pi / 180.0);
    const double sine = std::sin(radians), cosine = std::cos(radians);
    const double cx = centreX, cy = centreY;
    double xs[4], ys[4];
    turn(0.5, 0.5, sine, cosine, cx, cy, xs[0], ys[0]);
    turn(w - 0.5, 0.5, sine, cosine, cx, cy, xs[1], ys[1]);
    turn(0.5, h - 0.5, sine, cosine, cx, cy, xs[2], ys[2]);
    turn(w - 0.5, h - 0.5, sine, cosine, cx, cy, xs[3], ys[3]);
    const int minX = static_cast<int>(std::floor(std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]))));
    const int maxX = static_cast<int>(std::ceil(std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]))));
    const int minY = static_cast<int>(std::floor(std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]))));
    const int maxY = static_cast<int>(std::ceil(std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]))));
    RectI turned{minX, minY, maxX - minX, maxY - minY};
    // Steps go the other way round: from the turned picture back into the sized one.
    double sinBack = -sine, cosBack = cosine;
    const int quarters = static_cast<int>(clockwiseDegrees / 90);
    if (quarters == clockwiseDegrees / 90) {
        // A whole number of quarter turns: the size is the sides' (the trigonometry may be a hair off).
        copy.quarter_ = ((quarters % 4) + 4) % 4;
        if (copy.quarter_ & 1) {
            turned.w = h, turned.h = w;
            cosBack = 0.0, sinBack = copy.quarter_ == 1 ? -1.0 : 1.0;
        } else {
            turned.w = w, turned.h = h;
            cosBack = copy.quarter_ == 0 ? 1.0 : -1.0, sinBack = 0.0;
        }
    }
    copy.landing_ = {target.x + turned.x, target.y + turned.y, turned.w, turned.h};
    copy.rowOffset_ = turned.y;
    copy.columnOffset_ = turned.x;
    copy.centreXf_ = centreX;
    copy.centreYf_ = centreY;
    copy.sinStep_ = static_cast<int>(sinBack * 65536.0);
    copy.cosStep_ = static_cast<int>(cosBack * 65536.0);
    copy.centreX_ = static_cast<int>(centreX * 65536.0);
    copy.centreY_ = static_cast<int>(centreY * 65536.0);
    if (copy.quarter_ >= 0) {
        // An index into the sized picture walked as the software renderer walks its pointer:
        // a step across each pixel, another at each row's end.
        const long long pitch = flipY ? -w : w, across = flipX ? -1 : 1;
        long long stepX = 0, stepRow = 0;
        int signX = 1, signY = 1;
        switch (copy.quarter_) {
            case 0: stepX = across, stepRow = pitch - w * stepX; break;
            case 1: stepX = -pitch, stepRow = across - stepX * h, signY = -1; break;
            case 2: stepX = -across, stepRow = -w * stepX - pitch, signX = signY = -1; break;
            default: stepX = pitch, stepRow = -stepX * h - across, signX = -1; break;
        }
        if (flipX) signX = -signX;
        if (flipY) signY = -signY;
        copy.start_ = (signX < 0 ? w - 1 : 0) + (signY < 0 ? static_cast<long long>(h - 1) * w : 0);
        copy.stepAcross_ = stepX;
        copy.stepDown_ = turned.w * stepX + stepRow;
    }
    return copy;
}

void TurnedCopy::gather(const std::uint32_t* pixels, int pitch, int x, int y, int count, std::uint32_t* out) const {
    const int w = static_cast<int>(columns_.size()), h = static_cast<int>(rows_.size());
    const auto at = [&](int column, int row) {
        return pixels[static_cast<std::ptrdiff_t>(rows_[static_cast<std::size_t>(row)]) * pitch +
                      columns_[static_cast<std::size_t>(column)]];
    };
    if (quarter_ >= 0) {
        long long index = start_ + y * stepDown_ + x * stepAcross_;
        for (int i = 0; i < count; ++i, index += stepAcross_)
            out[i] = at(static_cast<int>(index % w), static_cast<int>(index / w));
        return;
    }
    // The centre of the row's first pixel, relative to the turning point, stepped back into
    // the sized picture in 16.16 (the same products and cuts as the software renderer's).
    constexpr int kHalf = 1 << 15;
    const double fromX = columnOffset_ + 0.5 - static_cast<double>(centreXf_);
    const double fromY = rowOffset_ + y + 0.5 - static_cast<double>(centreYf_);
    int sx = static_cast<int>((cosStep_ * fromX - sinStep_ * fromY) + centreX_ - kHalf) + x * cosStep_;
    int sy = static_cast<int>((sinStep_ * fromX + cosStep_ * fromY) + centreY_ - kHalf) + x * sinStep_;
    for (int i = 0; i < count; ++i, sx += cosStep_, sy += sinStep_) {
        int column = sx >> 16, row = sy >> 16;
        if (static_cast<unsigned>(column) >= static_cast<unsigned>(w) || static_cast<unsigned>(row) >= static_cast<unsigned>(h)) {
            out[i] = 0;
            continue;
        }
        if (flipX_) column = w - 1 - column;
        if (flipY_) row = h - 1 - row;
        out[i] = at(column, row);
    }
}

}  // namespace engine
