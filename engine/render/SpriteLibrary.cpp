#include "engine/render/SpriteLibrary.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <system_error>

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
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

/// The pixels of an SVG file rasterised as `key`: from the cache when it holds them, else
/// drawn (and kept in the cache). nullptr with the reason in `why`.
SDL_Surface* svgPixels(const std::filesystem::path& file, RasterKey key, const RasterCache* cache, std::string& why,
                       Vec2* documentSize = nullptr) {
    std::optional<std::string> document;
    if (cache) {
        document = readFile(file);
        if (document)
            if (SDL_Surface* const kept = cache->find(*document, key, documentSize)) return kept;
    }
    Vec2 size{1.0f, 1.0f};  // only pictures at a scale need the document's size
    SDL_Surface* const drawn = key.scale > 0.0f ? rasteriseSvgPixels(file, key.scale, why, &size)
                                                : rasteriseSvgPixelsAt(file, key.width, key.height, why);
    if (documentSize && drawn) *documentSize = size;
    if (drawn && cache && document) cache->store(*document, key, size, *drawn);
    return drawn;
}

/// A texture of `file` rasterised as `key`; once uploaded its pixels are dropped, and a new
/// renderer gets them again from the cache or the file.
std::shared_ptr<Texture2D> svgTexture(const std::filesystem::path& file, RasterKey key,
                                      const std::shared_ptr<const RasterCache>& cache, std::string& why,
                                      Vec2* documentSize = nullptr) {
    SDL_Surface* const pixels = svgPixels(file, key, cache.get(), why, documentSize);
    if (!pixels) return nullptr;
    return Texture2D::fromSurface(pixels, [file, key, cache] {
        std::string ignored;
        return svgPixels(file, key, cache.get(), ignored);
    });
}

std::shared_ptr<const Sprite> readSprite(const std::filesystem::path& file, float scale,
                                         const std::shared_ptr<const RasterCache>& cache) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::error("Sprite file not found: " + file.string());
        return nullptr;
    }
    const std::string ext = lowerExtension(file);
    if (ext == ".svg") {
        std::string why;
        Vec2 documentSize;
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
        auto texture = Texture2D::fromSurface(IMG_Load(file.c_str()), [file] { return IMG_Load(file.c_str()); });
        if (!texture) {
            Log::error("Cannot read image sprite " + file.string() + ": " + IMG_GetError());
            return nullptr;
        }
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
    static SpriteLibrary library;
    return library;
}

std::shared_ptr<const Sprite> SpriteLibrary::load(const std::filesystem::path& file) {
    const std::string key = file.lexically_normal().string();
    float scale = 1.0f;
    const FileStamp stamp = FileStamp::of(file);
    std::shared_ptr<const RasterCache> cache;
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = sprites_.find(key); it != sprites_.end()) return it->second;
        if (const auto it = failed_.find(key); it != failed_.end() && it->second == stamp) return nullptr;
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
    return sprites_.try_emplace(key, std::move(sprite)).first->second;
}

float SpriteLibrary::rasterScale() const {
    const std::lock_guard lock(mutex_);
    return rasterScale_;
}

void SpriteLibrary::setRasterScale(float scale) {
    const std::lock_guard lock(mutex_);
    if (scale > 0.0f) rasterScale_ = scale;
}

std::shared_ptr<const Sprite> SpriteLibrary::atSize(const Sprite& sprite, int pixelsWide, int pixelsHigh, bool make) {
    if (sprite.vectorFile().empty() || pixelsWide <= 0 || pixelsHigh <= 0) return nullptr;
    const std::string key =
        sprite.vectorFile().lexically_normal().string() + "@" + std::to_string(pixelsWide) + "x" + std::to_string(pixelsHigh);
    std::shared_ptr<const RasterCache> cache;
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = sized_.find(key); it != sized_.end()) {
            it->second.lastUse = ++uses_;
            return it->second.sprite;
        }
        if (!make) return nullptr;
        cache = cache_;
    }
    std::string why;
    auto texture = svgTexture(sprite.vectorFile(), RasterKey{0.0f, pixelsWide, pixelsHigh}, cache, why);
    if (!texture) {
        Log::error("Cannot rasterise " + sprite.vectorFile().string() + " at its drawn size: " + why);
        return nullptr;
    }
    std::shared_ptr<const Sprite> sized = Sprite::vector(std::move(texture), sprite.worldSize(),
                                                         sprite.pixelsPerUnit(), sprite.vectorFile());
    const std::lock_guard lock(mutex_);
    if (sized_.size() >= kKeptSizes) {
        // The copy used longest ago goes; a drawer still holding it keeps it alive.
        const auto oldest = std::min_element(sized_.begin(), sized_.end(),
                                             [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        sized_.erase(oldest);
    }
    sized_[key] = Sized{sized, ++uses_};
    return sized;
}

void SpriteLibrary::setRasterCache(std::shared_ptr<const RasterCache> cache) {
    const std::lock_guard lock(mutex_);
    cache_ = std::move(cache);
}

void SpriteLibrary::clear() {
    const std::lock_guard lock(mutex_);
    sprites_.clear();
    failed_.clear();
    sized_.clear();
}

std::size_t SpriteLibrary::size() const {
    const std::lock_guard lock(mutex_);
    return sprites_.size();
}

std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file) { return SpriteLibrary::shared().load(file); }

}  // namespace engine
