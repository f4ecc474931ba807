#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/render/SizeLimits.h"

namespace engine {

class RasterCache;
class Sprite;
class Texture2D;

/// Loads sprites from files and keeps them by path. SVG files are rasterised at the raster
/// scale (screen pixels per design pixel; 100 SVG user units are one world unit), PNG and
/// JPEG files are read at their own size with 100 pixels per unit. Pivot at the centre.
/// Once a texture is uploaded its pixels are dropped and read again for a new renderer.
/// Pictures not drawn for a while let their pixels go (see releaseIdle) and are read again
/// from the raster cache or their file when next drawn.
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
    /// keeps the copies used last, up to kKeptSizedBytes of pixels between them.
    std::shared_ptr<const Sprite> atSize(const Sprite& sprite, int pixelsWide, int pixelsHigh, bool make = true);
    static constexpr long long kKeptSizedBytes = 64ll << 20;

    /// Called once a frame, after drawing; every kSweepFrames frames it looks at what was
    /// drawn: the pictures of the library not drawn for kIdleFrames frames (kReplacedIdleFrames
    /// for one drawn from copies at another size and not drawn itself since) let their pixels
    /// go, and while those held take more than the held budget, so do the ones drawn longest
    /// ago (never one drawn since the sweep before). Frames, not seconds: a fast headless run
    /// lets go at the same points of the game as a paced one.
    void releaseIdle();
    static constexpr int kIdleFrames = 180;
    static constexpr int kReplacedIdleFrames = 2;
    static constexpr int kSweepFrames = 15;
    /// Called before drawing a frame that draws `wanted`: when the pictures held and those
    /// of `wanted` still to be made would take more than the held budget, pictures not in
    /// `wanted` let their pixels go first, those drawn longest ago and the largest first, so
    /// that a new scene (a theme after another) does not hold both at once. Nothing is looked
    /// at when every picture of `wanted` is held already (the sweep keeps the budget then).
    /// True when it let any picture go.
    bool makeRoom(std::span<const Texture2D* const> wanted);
    /// Another scene (a new course, maybe of another theme) is laid: the next makeRoom lets
    /// every picture it is not asked for go, whatever the budget, so that the old scene's
    /// pictures are gone before the new one's are made. Pictures of the frame not in that
    /// list (the interface's) come back when drawn.
    void sceneChanges();
    /// Bytes of pixels the library's pictures hold (in memory and uploaded).
    long long heldBytes() const;
    /// The budget for heldBytes: by default kHeldBudgetAtScaleOne times the square of the
    /// raster scale; setHeldBudget(0) turns it off, a negative value brings the default back.
    long long heldBudget() const;
    void setHeldBudget(long long bytes);
    static constexpr long long kHeldBudgetAtScaleOne = 72ll << 20;

    float rasterScale() const;
    /// Applies to sprites loaded from now on; clear() to rasterise the kept ones again.
    void setRasterScale(float scale);
    /// Keeps rasterised SVG pixels in `cache` between launches (nullptr: none, the default).
    void setRasterCache(std::shared_ptr<const RasterCache> cache);
    void clear();
    std::size_t size() const;

private:
    /// A sprite kept, and when its texture was last seen drawn.
    struct Kept {
        std::shared_ptr<const Sprite> sprite;
        unsigned long long lastUse = 0;  // atSize requests (copies at a size only)
        unsigned long long draws = 0;    // the texture's draw count when last looked at
        unsigned long long drawnAt = 0;  // the sweep that last saw it drawn
        unsigned long long replacedAt = 0;  // the frame a copy at another size was last asked for in
        unsigned long long drawsWhenReplaced = 0;  // the texture's draw count then
    };
    long long budgetLocked() const;
    /// Releases, from `candidates`, the least recently drawn (the largest first among equals)
    /// until `total` is at most `budget`, taking what it let go off `total`; true when it
    /// released any.
    static bool releaseOldest(std::vector<Kept*>& candidates, long long& total, long long budget);

    mutable std::mutex mutex_;
    std::map<std::string, Kept> sprites_;
    std::map<std::string, FileStamp> failed_;  // what each failed file was when it failed
    std::map<std::string, Kept> sized_;
    long long sizedBytes_ = 0;
    unsigned long long uses_ = 0;
    unsigned long long frame_ = 0;
    long long budget_ = -1;  // -1: by the raster scale
    bool sceneChanged_ = false;
    // makeRoom must look at every picture: something was loaded or made, or the last look
    // left more held than the budget.
    bool lookAgain_ = true;
    float rasterScale_ = 1.0f;
    std::shared_ptr<const RasterCache> cache_;
};

/// SpriteLibrary::shared().load(file).
std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file);

}  // namespace engine
