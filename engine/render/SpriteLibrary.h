#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/render/SizeLimits.h"

namespace engine {

class RasterCache;
class Sprite;

/// Loads sprites from files and keeps them by path. SVG files are rasterised at the raster
/// scale (screen pixels per design pixel; 100 SVG user units are one world unit), PNG and
/// JPEG files are read at their own size with 100 pixels per unit. Pivot at the centre.
/// Once a texture is uploaded its pixels are dropped and read again for a new renderer.
class SpriteLibrary {
public:
    /// The library behind loadSprite; the render service sets its raster scale to the window's.
    static SpriteLibrary& shared();

    /// The sprite of `file`, loaded on first request; nullptr, with an error naming the file,
    /// when it is missing, cannot be read or is too large (see SizeLimits.h). A failure is
    /// remembered and not tried again until the file changes: a fixed file loads later.
    std::shared_ptr<const Sprite> load(const std::filesystem::path& file);

    /// The vector sprite `sprite` rasterised at exactly `pixelsWide` x `pixelsHigh` pixels,
    /// for drawing it at that size without stretching; nullptr for a sprite not from an SVG
    /// file, on failure (logged), or when not `make` and no copy was made yet. The library
    /// keeps the last kKeptSizes copies used.
    std::shared_ptr<const Sprite> atSize(const Sprite& sprite, int pixelsWide, int pixelsHigh, bool make = true);
    static constexpr std::size_t kKeptSizes = 256;

    float rasterScale() const;
    /// Applies to sprites loaded from now on; clear() to rasterise the kept ones again.
    void setRasterScale(float scale);
    /// Keeps rasterised SVG pixels in `cache` between launches (nullptr: none, the default).
    void setRasterCache(std::shared_ptr<const RasterCache> cache);
    void clear();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::map<std::string, FileStamp> failed_;  // what each failed file was when it failed
    struct Sized {
        std::shared_ptr<const Sprite> sprite;
        unsigned long long lastUse = 0;
    };
    std::map<std::string, Sized> sized_;
    unsigned long long uses_ = 0;
    float rasterScale_ = 1.0f;
    std::shared_ptr<const RasterCache> cache_;
};

/// SpriteLibrary::shared().load(file).
std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file);

}  // namespace engine
