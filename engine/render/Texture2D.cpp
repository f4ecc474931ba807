#include "engine/render/Texture2D.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

/// The SDL_image type name of an encoded PNG or JPEG, or nullptr.
const char* imageType(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::array<std::uint8_t, 3> kJpeg{0xff, 0xd8, 0xff};
    if (startsWith(bytes, kPng)) return "PNG";
    if (startsWith(bytes, kJpeg)) return "JPG";
    return nullptr;
}

float channel(Uint32 value, int shift) { return static_cast<float>((value >> shift) & 0xffu) / 255.0f; }

}  // namespace

std::shared_ptr<Texture2D> Texture2D::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* converted = surface;
    if (surface->format->format != kFormat) {
        converted = SDL_ConvertSurfaceFormat(surface, kFormat, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            Log::error(std::string("Cannot convert an image to the texture format: ") + SDL_GetError());
            return nullptr;
        }
    }
    return std::shared_ptr<Texture2D>(new Texture2D(converted));
}

std::shared_ptr<Texture2D> Texture2D::decode(std::span<const std::uint8_t> bytes) {
    const char* const type = imageType(bytes);
    if (!type) {
        Log::error("Cannot decode an image: the bytes are neither PNG nor JPEG");
        return nullptr;
    }
    SDL_RWops* const stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* const surface = stream ? IMG_LoadTyped_RW(stream, 1, type) : nullptr;
    if (!surface) {
        Log::error(std::string("Cannot decode a ") + type + " image: " + IMG_GetError());
        return nullptr;
    }
    return fromSurface(surface);
}

Texture2D::~Texture2D() {
    if (texture_ && !uploadedOn_.expired()) SDL_DestroyTexture(texture_);
    SDL_FreeSurface(surface_);
}

int Texture2D::width() const { return surface_->w; }
int Texture2D::height() const { return surface_->h; }

Color Texture2D::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0.0f, 0.0f, 0.0f, 0.0f};
    Uint32 value = 0;
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof value);
    return {channel(value, 16), channel(value, 8), channel(value, 0), channel(value, 24)};
}

SDL_Texture* Texture2D::textureOn(const Renderer& renderer) const {
    const std::weak_ptr<const void> token = renderer.lifeToken();
    const bool sameRenderer = !uploadedOn_.owner_before(token) && !token.owner_before(uploadedOn_);
    if (texture_ && sameRenderer && !uploadedOn_.expired()) return texture_;
    if (texture_ && !uploadedOn_.expired()) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTextureFromSurface(renderer.sdl(), surface_);
    uploadedOn_ = token;
    if (!texture_) {
        if (!uploadFailed_) Log::error(std::string("Cannot upload a texture: ") + SDL_GetError());
        uploadFailed_ = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

}  // namespace engine
