/*
 * Serves sprites by normalised path from one map, and copies of vector sprites at other pixel
 * sizes from a second map, both guarded by one mutex. Reading and rasterising run between two
 * locked sections, so a slow picture does not hold up other callers, and the second section
 * settles what happens when two threads made the same one. SVG pixels go through a raster cache
 * when one is set. Memory is kept down from two sides: a sweep after drawing and a check before
 * drawing, which share a budget and the same release order.
 */
#include "engine/render/SpriteLibrary.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SvgRaster.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

std::string lowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // `std::tolower` is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes, hence the unsigned parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

/// `file` drawn as `key` asks: at its scale (the document's size in `size`), or at its size.
SharedSurface drawSvg(const std::filesystem::path& file, RasterKey key, std::string& why, Vec2& size) {
    // A positive scale wins: {2, 0, 0} draws at twice the document's size and fills `size`, while
    // {0, 64, 32} draws exactly 64 x 32 and leaves `size` as the caller set it.
    return shareSurface(key.scale > 0.0f ? rasteriseSvgPixels(file, key.scale, why, &size)
                                         : rasteriseSvgPixelsAt(file, key.width, key.height, why));
}

/// The pixels of an SVG file rasterised as `key`: from the cache when it holds them, else
/// drawn (and handed to the cache, which shares them). Empty with the reason in `why`.
SharedSurface svgPixels(const std::filesystem::path& file, RasterKey key, const RasterCache* cache, std::string& why) {
    // Stays empty without a cache or when the file cannot be read. Then nothing is looked up or
    // stored, and drawing is still tried.
    std::optional<std::string> document;
    if (cache) {
        // The cache is asked with the document's contents and the key, not with the path.
        document = readFile(file);
        if (document)
            if (SharedSurface kept = cache->find(*document, key)) return kept;
    }
    Vec2 size{1.0f, 1.0f};
    SharedSurface drawn = drawSvg(file, key, why, size);
    if (drawn && cache && document && cache->writable()) cache->storeLater(*document, key, size, drawn);
    return drawn;
}

/// A texture of `file` rasterised as `key`. With a cache its pixels are made only when it
/// is drawn (read back from the cache); a cache entry is read by its header alone and a new
/// picture is handed to the cache, so that a start reads and holds only what it draws.
std::shared_ptr<Texture2D> svgTexture(const std::filesystem::path& file, RasterKey key,
                                      const std::shared_ptr<const RasterCache>& cache, std::string& why,
                                      Vec2* documentSize = nullptr) {
    // Runs long after this call has returned, so it captures copies. The captured pointer keeps
    // this cache alive for the texture even if the library is given another one, and the reason of
    // a failure at that point is dropped.
    Texture2D::Remake remake = [file, key, cache] {
        std::string ignored;
        return svgPixels(file, key, cache.get(), ignored);
    };
    std::optional<std::string> document;
    if (cache) {
        document = readFile(file);
        if (document)
            if (const std::optional<RasterEntry> entry = cache->peek(*document, key)) {
                // The entry carries the document's size, so a hit gives the same world size as
                // drawing would, without drawing.
                if (documentSize) *documentSize = entry->documentSize;
                return Texture2D::deferred(entry->shape, std::move(remake));
            }
    }
    Vec2 size{1.0f, 1.0f};  // only pictures at a scale need the document's size
    SharedSurface drawn = drawSvg(file, key, why, size);
    if (!drawn) return nullptr;
    if (documentSize) *documentSize = size;
    if (cache && document && cache->writable()) {
        // Found in the cache (shared, not copied) when first drawn.
        const TextureShape shape = TextureShape::of(*drawn);
        // `drawn` is moved away here, so its shape had to be taken before this call.
        cache->storeLater(*document, key, size, std::move(drawn));
        return Texture2D::deferred(shape, std::move(remake));
    }
    // Without a writable cache to read them back from, the pixels just drawn go into the texture
    // itself; `remake` serves only for later needs.
    return Texture2D::fromShared(std::move(drawn), std::move(remake));
}

std::shared_ptr<const Sprite> readSprite(const std::filesystem::path& file, float scale,
                                         const std::shared_ptr<const RasterCache>& cache) {
    // With an error code the check does not throw: a path that cannot be examined counts as not
    // found, as does a directory.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::error("Sprite file not found: " + file.string());
        return nullptr;
    }
    const std::string ext = lowerExtension(file);
    if (ext == ".svg") {
        std::string why;
        Vec2 documentSize;
        // With a scale of 1.5, a document 200 units wide becomes 2 world units at 150 pixels per
        // unit, about 300 pixels. The scale alters the sharpness, not the size in the world.
        auto texture = svgTexture(file, RasterKey{scale, 0, 0}, cache, why, &documentSize);
        if (!texture) {
            Log::error("Cannot read SVG sprite " + file.string() + ": " + why);
            return nullptr;
        }
        // 100 user units are one world unit, whatever whole pixels the texture rounded to.
        return Sprite::vector(std::move(texture), documentSize * (1.0f / Sprite::kDefaultPixelsPerUnit),
                              Sprite::kDefaultPixelsPerUnit * scale, file);
    }
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        // Image files bypass the raster cache and the raster scale; their pixels are remade by
        // decoding the file again.
        auto texture = Texture2D::fromSurface(IMG_Load(file.c_str()), [file] { return shareSurface(IMG_Load(file.c_str())); });
        if (!texture) {
            Log::error("Cannot read image sprite " + file.string() + ": " + IMG_GetError());
            return nullptr;
        }
        // The size is known only once the image is decoded, so the limit is checked on the
        // finished texture.
        if (std::optional<std::string> tooLarge = spriteSizeProblem(texture->width(), texture->height())) {
            Log::error("Cannot use image sprite " + file.string() + ": " + *tooLarge);
            return nullptr;
        }
        return Sprite::wholeTexture(std::move(texture));
    }
    Log::error("Cannot read sprite " + file.string() + ": unknown image type '" + ext + "'");
    return nullptr;
}

}  // namespace

SpriteLibrary& SpriteLibrary::shared() {
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race for it.
    static SpriteLibrary library;
    return library;
}

std::shared_ptr<const Sprite> SpriteLibrary::load(const std::filesystem::path& file) {
    // Normalised as text only: "art/x/../a.svg" and "art/a.svg" share an entry, but a symbolic
    // link and its target do not.
    const std::string key = file.lexically_normal().string();
    float scale = 1.0f;
    // Taken before the file is read. Should the file change during a failing read, the older stamp
    // is remembered, differs at the next request and lets the file be tried again.
    const FileStamp stamp = FileStamp::of(file);
    std::shared_ptr<const RasterCache> cache;
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = sprites_.find(key); it != sprites_.end()) return it->second.sprite;
        if (const auto it = failed_.find(key); it != failed_.end() && it->second == stamp) return nullptr;
        // Copied under the lock, so that the read below works with one consistent pair of settings
        // without holding the mutex.
        scale = rasterScale_;
        cache = cache_;
    }
    auto sprite = readSprite(file, scale, cache);
    const std::lock_guard lock(mutex_);
    if (!sprite) {
        failed_.insert_or_assign(key, stamp);
        return nullptr;
    }
    failed_.erase(key);
    lookAgain_ = true;
    // If another thread loaded the same file meanwhile, its entry stays and is returned, so
    // callers share one sprite. Starting `drawnAt` at the current frame gives a new picture the
    // full idle time before a sweep may release it.
    return sprites_.try_emplace(key, Kept{std::move(sprite), 0, 0, frame_}).first->second.sprite;
}

float SpriteLibrary::rasterScale() const {
    const std::lock_guard lock(mutex_);
    return rasterScale_;
}

void SpriteLibrary::setRasterScale(float scale) {
    const std::lock_guard lock(mutex_);
    // Zero and negative scales are ignored. The default budget follows the scale, hence the new
    // look asked for below.
    if (scale > 0.0f) rasterScale_ = scale;
    lookAgain_ = true;
}

std::shared_ptr<const Sprite> SpriteLibrary::atSize(const Sprite& sprite, int pixelsWide, int pixelsHigh, bool make) {
    if (sprite.vectorFile().empty() || pixelsWide <= 0 || pixelsHigh <= 0) return nullptr;
    const std::string base = sprite.vectorFile().lexically_normal().string();
    // For example "art/a.svg@64x32".
    const std::string key = base + "@" + std::to_string(pixelsWide) + "x" + std::to_string(pixelsHigh);
    std::shared_ptr<const RasterCache> cache;
    {
        const std::lock_guard lock(mutex_);
        // Drawn from copies, the picture at its own size lets its pixels go sooner.
        if (const auto it = sprites_.find(base); it != sprites_.end() && it->second.sprite.get() == &sprite) {
            // One more than the frame, so that 0 can mean "never replaced" even for a request in
            // frame 0. The identity test above skips a sprite that outlived `clear()` and copies
            // passed in as `sprite`.
            it->second.replacedAt = frame_ + 1;
            it->second.drawsWhenReplaced = sprite.texture()->draws();
        }
        if (const auto it = sized_.find(key); it != sized_.end()) {
            it->second.lastUse = ++uses_;
            return it->second.sprite;
        }
        // `SpriteAtSize::pick` asks without `make` when the size changes, and with it on the third
        // draw in a row at that size.
        if (!make) return nullptr;
        cache = cache_;
    }
    std::string why;
    auto texture = svgTexture(sprite.vectorFile(), RasterKey{0.0f, pixelsWide, pixelsHigh}, cache, why);
    if (!texture) {
        Log::error("Cannot rasterise " + sprite.vectorFile().string() + " at its drawn size: " + why);
        return nullptr;
    }
    // The copy takes the original's exact world size instead of one derived from its whole pixels,
    // so rounding does not creep in.
    std::shared_ptr<const Sprite> sized = Sprite::vector(std::move(texture), sprite.worldSize(),
                                                         sprite.pixelsPerUnit(), sprite.vectorFile());
    // Counted from the shape, because a deferred texture may hold no pixels yet. `sizedBytes_` is
    // the sum of these figures over `sized_`, whether or not the pixels are held at the moment.
    const long long bytes = sized->texture()->shape().pixelBytes();
    const std::lock_guard lock(mutex_);
    // The copies used longest ago go; a drawer still holding one keeps it alive.
    while (!sized_.empty() && sizedBytes_ + bytes > kKeptSizedBytes) {
        // The loop also ends when the map is empty, so a copy larger than the whole limit is still
        // kept, alone.
        const auto oldest = std::min_element(sized_.begin(), sized_.end(),
                                             [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        sizedBytes_ -= oldest->second.sprite->texture()->shape().pixelBytes();
        sized_.erase(oldest);
    }
    if (const auto it = sized_.find(key); it != sized_.end()) {  // made meanwhile by another thread
        it->second.lastUse = ++uses_;
        return it->second.sprite;
    }
    sizedBytes_ += bytes;
    sized_.emplace(key, Kept{sized, ++uses_, 0, frame_});
    lookAgain_ = true;
    return sized;
}

void SpriteLibrary::releaseIdle() {
    const std::lock_guard lock(mutex_);
    // Counted on every call, also those that return without a sweep, because the idle times are
    // measured in frames.
    ++frame_;
    // A few times a second is soon enough, and walking every picture each frame was not free.
    if (frame_ % kSweepFrames != 0) return;
    std::vector<Kept*> held;
    long long total = 0;
    for (auto* kept : {&sprites_, &sized_})
        for (auto& [name, entry] : *kept) {
            const Texture2D& texture = *entry.sprite->texture();
            if (texture.draws() != entry.draws) {
                // A changed count means drawn at some point since the last sweep; the exact frame
                // is not known. Pictures drawn in frames 16 to 30 all get 30, and if not drawn
                // again go at the sweep of frame 210.
                entry.draws = texture.draws();
                entry.drawnAt = frame_;
            }
            const long long bytes = texture.heldBytes();
            if (bytes == 0) continue;
            // Replaced by a copy and not drawn itself since: it is not needed.
            const bool replaced = entry.replacedAt > 0 && texture.draws() == entry.drawsWhenReplaced;
            // The 1 added to `replacedAt` is taken back here: a copy asked for in frame 10 stored
            // 11, and the sweep of frame 15 finds 15 - 11 + 1 = 5 frames, enough to let go.
            const bool idle = replaced ? frame_ - entry.replacedAt + 1 >= static_cast<unsigned long long>(kReplacedIdleFrames)
                                       : frame_ - entry.drawnAt >= static_cast<unsigned long long>(kIdleFrames);
            // A texture that refuses to release stays in the total and among the candidates.
            if (idle && texture.release()) continue;
            total += bytes;
            held.push_back(&entry);
        }
    const long long budget = budgetLocked();
    if (budget <= 0 || total <= budget) return;
    // Pictures drawn since the last sweep stay in `total` but cannot be chosen, so the budget may
    // remain exceeded when they alone fill it.
    std::erase_if(held, [this](const Kept* entry) { return entry->drawnAt == frame_; });
    releaseOldest(held, total, budget);
}

void SpriteLibrary::sceneChanges() {
    const std::lock_guard lock(mutex_);
    sceneChanged_ = true;
}

bool SpriteLibrary::makeRoom(std::span<const Texture2D* const> wanted) {
    const std::lock_guard lock(mutex_);
    // Read and reset in one step: a scene change affects a single call.
    const bool sceneChanged = std::exchange(sceneChanged_, false);
    // A budget of 0 makes `releaseOldest` go through the candidates until nothing is held, and it
    // works even when the budget is turned off.
    const long long budget = sceneChanged ? 0 : budgetLocked();
    if (budget <= 0 && !sceneChanged) return false;
    // Within the budget at the last look, nothing loaded since and nothing wanted to be made:
    // what was within the budget still is, but for pictures of the interface drawn since,
    // which the sweep counts.
    if (!sceneChanged && !lookAgain_ &&
        std::all_of(wanted.begin(), wanted.end(), [](const Texture2D* t) { return !t || t->heldBytes() > 0; }))
        return false;
    std::vector<const Texture2D*> drawn(wanted.begin(), wanted.end());
    // Sorted for the binary search below, and without duplicates so that a texture drawn many
    // times is counted once.
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    long long total = 0;
    // Pictures still to be made count at full size in advance. With a budget of 72 MiB, 60 held by
    // others and 20 to be made give 80, so at least 8 must go.
    for (const Texture2D* texture : drawn)
        if (texture && texture->heldBytes() == 0) total += texture->shape().pixelBytes();
    std::vector<Kept*> others;
    for (auto* kept : {&sprites_, &sized_})
        for (auto& [name, entry] : *kept) {
            const Texture2D* const texture = entry.sprite->texture().get();
            const long long bytes = texture->heldBytes();
            if (bytes == 0) continue;
            total += bytes;
            if (!std::binary_search(drawn.begin(), drawn.end(), texture)) others.push_back(&entry);
        }
    const bool released = total > budget && releaseOldest(others, total, budget);
    // `releaseOldest` has lowered `total` by now, so this tells whether the budget is still
    // exceeded. After a scene change it is compared with 0, so whatever is still counted makes the
    // next call look again with the real budget.
    lookAgain_ = total > budget;
    return released;
}

bool SpriteLibrary::releaseOldest(std::vector<Kept*>& candidates, long long& total, long long budget) {
    std::sort(candidates.begin(), candidates.end(), [](const Kept* a, const Kept* b) {
        // Pictures seen by the same sweep tie here, which is common; taking the largest first then
        // frees the memory with fewer pictures to remake.
        if (a->drawnAt != b->drawnAt) return a->drawnAt < b->drawnAt;
        return a->sprite->texture()->heldBytes() > b->sprite->texture()->heldBytes();
    });
    bool released = false;
    for (const Kept* entry : candidates) {
        if (total <= budget) break;
        const Texture2D& texture = *entry->sprite->texture();
        // Read before releasing, since the texture's own figure changes with it.
        const long long bytes = texture.heldBytes();
        if (texture.release()) {
            total -= bytes;
            released = true;
        }
    }
    return released;
}

long long SpriteLibrary::heldBytes() const {
    const std::lock_guard lock(mutex_);
    long long total = 0;
    for (const auto* kept : {&sprites_, &sized_})
        for (const auto& [name, entry] : *kept) total += entry.sprite->texture()->heldBytes();
    return total;
}

long long SpriteLibrary::heldBudget() const {
    const std::lock_guard lock(mutex_);
    return budgetLocked();
}

long long SpriteLibrary::budgetLocked() const {
    // The caller must hold `mutex_`. It is not recursive, so locked code has to call this and not
    // `heldBudget()`. By default a scale of 2 gives 72 MiB x 4 = 288 MiB.
    if (budget_ >= 0) return budget_;  // 0: no budget
    return static_cast<long long>(static_cast<double>(kHeldBudgetAtScaleOne) * rasterScale_ * rasterScale_);
}

void SpriteLibrary::setHeldBudget(long long bytes) {
    const std::lock_guard lock(mutex_);
    // Negative values are all stored as -1, the mark for the default.
    budget_ = bytes < 0 ? -1 : bytes;
    lookAgain_ = true;
}

void SpriteLibrary::setRasterCache(std::shared_ptr<const RasterCache> cache) {
    const std::lock_guard lock(mutex_);
    // Affects pictures made from now on; textures made earlier go on using the cache they
    // captured.
    cache_ = std::move(cache);
}

void SpriteLibrary::clear() {
    const std::lock_guard lock(mutex_);
    // Sprites still held by callers live on, but are no longer swept or counted. Scale, budget,
    // cache and the frame count are kept.
    sprites_.clear();
    failed_.clear();
    sized_.clear();
    // Must be reset together with `sized_`, or later copies would be evicted too early.
    sizedBytes_ = 0;
    sceneChanged_ = false;
    lookAgain_ = true;
}

std::size_t SpriteLibrary::size() const {
    const std::lock_guard lock(mutex_);
    // Counts the sprites loaded from files, without their copies at other sizes.
    return sprites_.size();
}

std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file) { return SpriteLibrary::shared().load(file); }

}  // namespace engine
