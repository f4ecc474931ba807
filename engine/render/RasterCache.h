#pragma once

#include <atomic>
#include <filesystem>
#include <string_view>

#include "engine/math/Vec.h"

struct SDL_Surface;

namespace engine {

/// How a document was rasterised: at a scale (pixels per user unit), or at an exact size.
struct RasterKey {
    float scale = 0.0f;
    int width = 0;
    int height = 0;
    bool operator==(const RasterKey&) const = default;
};

/// Rasterised pictures kept on disk between launches, so that a start with a warm cache
/// reads pixels instead of drawing SVG documents. An entry is keyed by the document's bytes
/// and the raster scale, written atomically (a temporary file renamed into place), and
/// checked when read: a damaged, cut or foreign entry is ignored and drawn again.
class RasterCache {
public:
    explicit RasterCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    /// The pixels (32-bit ARGB, straight alpha) kept for `document` rasterised as `key`, and
    /// the document's size in user units; nullptr when there are none or they do not check.
    /// The caller owns the surface.
    SDL_Surface* find(std::string_view document, RasterKey key, Vec2* documentSize = nullptr) const;
    /// Keeps `pixels` (32-bit ARGB) for `document` rasterised as `key`. False, logged at most
    /// once per cache, when the folder cannot be written (the game goes on without the cache).
    bool store(std::string_view document, RasterKey key, Vec2 documentSize, const SDL_Surface& pixels) const;

    /// Where the entry for `document` rasterised as `key` lives.
    std::filesystem::path entryPath(std::string_view document, RasterKey key) const;

private:
    std::filesystem::path folder_;
    mutable std::atomic<bool> warned_{false};
};

}  // namespace engine
