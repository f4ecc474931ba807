#include "engine/render/SpriteLibrary.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/Log.h"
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

std::shared_ptr<const Sprite> readSprite(const std::filesystem::path& file, float scale) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::error("Sprite file not found: " + file.string());
        return nullptr;
    }
    const std::string ext = lowerExtension(file);
    if (ext == ".svg") {
        std::string why;
        auto texture = rasteriseSvg(file, scale, why);
        if (!texture) {
            Log::error("Cannot read SVG sprite " + file.string() + ": " + why);
            return nullptr;
        }
        const RectI whole{0, 0, texture->width(), texture->height()};
        return std::make_shared<const Sprite>(std::move(texture), whole, Vec2{0.5f, 0.5f},
                                              Sprite::kDefaultPixelsPerUnit * scale);
    }
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        auto texture = Texture2D::fromSurface(IMG_Load(file.c_str()));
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
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = sprites_.find(key); it != sprites_.end()) return it->second;
        if (const auto it = failed_.find(key); it != failed_.end() && it->second == stamp) return nullptr;
        scale = rasterScale_;
    }
    auto sprite = readSprite(file, scale);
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

void SpriteLibrary::clear() {
    const std::lock_guard lock(mutex_);
    sprites_.clear();
    failed_.clear();
}

std::size_t SpriteLibrary::size() const {
    const std::lock_guard lock(mutex_);
    return sprites_.size();
}

std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file) { return SpriteLibrary::shared().load(file); }

}  // namespace engine
