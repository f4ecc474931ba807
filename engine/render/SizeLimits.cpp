/*
 * Turns oversized or unusable dimensions into a refusal message, and records a file's state for
 * later comparison.
 */
#include "engine/render/SizeLimits.h"

#include <cmath>
#include <system_error>

namespace engine {

namespace {

std::string pixels(double width, double height) {
    // Rounding up keeps a fractional excess visible: 8192.2 prints as 8193. The bound keeps the
    // cast within long long.
    const auto whole = [](double v) { return std::isfinite(v) && v < 1e15 ? std::to_string(static_cast<long long>(std::ceil(v))) : std::string("huge"); };
    return whole(width) + "x" + whole(height);
}

}  // namespace

std::optional<std::string> windowSizeProblem(long long width, long long height) {
    if (width <= 0 || height <= 0) return "a window needs a width and a height above 0";
    // The side tests come first, so the product is at most 7680 * 7680 and cannot overflow.
    if (width > kMaxWindowSide || height > kMaxWindowSide || width * height > kMaxWindowPixels)
        return "a window of " + pixels(static_cast<double>(width), static_cast<double>(height)) +
               " pixels is larger than the game draws (at most " + std::to_string(kMaxWindowSide) +
               " pixels a side and 7680x4320 in all)";
    return std::nullopt;
}

std::optional<std::string> spriteSizeProblem(double width, double height) {
    // The negated comparisons also reject NaN, for which > is false.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return "the image has no usable size";
    if (width > kMaxSpriteSide || height > kMaxSpriteSide || width * height > static_cast<double>(kMaxSpritePixels))
        return "the image would be " + pixels(width, height) + " pixels, larger than the " +
               std::to_string(kMaxSpriteSide) + " a side and 8192x4608 in all that a sprite may take";
    return std::nullopt;
}

// The error_code overloads report failure without throwing. Anything but a regular file keeps the
// default time and size, so two such stamps compare equal.
FileStamp FileStamp::of(const std::filesystem::path& file) {
    FileStamp stamp;
    std::error_code error;
    stamp.exists = std::filesystem::is_regular_file(file, error);
    if (!stamp.exists) return stamp;
    stamp.written = std::filesystem::last_write_time(file, error);
    stamp.size = std::filesystem::file_size(file, error);
    return stamp;
}

}  // namespace engine
