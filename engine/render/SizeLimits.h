#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The largest images the renderer makes. An 8K screen (7680x4320) and the widest sprite the
// art has (1920x1080 design pixels) rasterised for it fit; anything larger is a typo or a
// hostile file and would take gigabytes.

inline constexpr int kMaxWindowSide = 7680;
inline constexpr long long kMaxWindowPixels = 7680LL * 4320LL;
inline constexpr int kMaxSpriteSide = 8192;
inline constexpr long long kMaxSpritePixels = 8192LL * 4608LL;

/// Why a window of `width` x `height` pixels is refused; absent when it is fine.
std::optional<std::string> windowSizeProblem(long long width, long long height);
/// Why an image of `width` x `height` pixels is refused, before any pixel is made; absent
/// when it is fine. Takes doubles: a document's size times the raster scale may be huge.
std::optional<std::string> spriteSizeProblem(double width, double height);

/// What a file was when it was last read: a file that changes is read again, one that does
/// not is not (a failure is remembered).
struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;

    static FileStamp of(const std::filesystem::path& file);
    bool operator==(const FileStamp&) const = default;
};

}  // namespace engine
