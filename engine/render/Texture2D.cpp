/*
 * Turns decoded or remade images into 32-bit ARGB pixels and hands them out in two ways: as an SDL
 * texture on one renderer at a time, or as a view for code that reads the pixels itself. The
 * factories end in the private constructor, with the pixels present or, for a deferred texture,
 * only their shape. Both ways go through pixels(), which calls the remake function when the
 * surface has been dropped. The caches are mutable members changed from const methods without a
 * lock.
 */
#include "engine/render/Texture2D.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/PixelRuns.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Pixel reads below rely on this layout: four bytes a pixel, alpha in the top byte, then red,
// green and blue.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

// The size test comes first, so bytes shorter than the signature are never read past their end.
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

/// The surface in the texture format (a converted copy when it is in another); empty (logged) on failure.
SharedSurface toTextureFormat(SharedSurface surface) {
    // A surface already in the format is passed on without a copy, so its pixels may still be
    // shared with others.
    if (!surface || surface->format->format == kFormat) return surface;
    SharedSurface converted = shareSurface(SDL_ConvertSurfaceFormat(surface.get(), kFormat, 0));
    if (!converted) Log::error(std::string("Cannot convert an image to the texture format: ") + SDL_GetError());
    return converted;
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::fromSurface(SDL_Surface* surface, Remake remake) {
    return fromShared(shareSurface(surface), std::move(remake));
}

std::shared_ptr<Texture2D> Texture2D::fromShared(SharedSurface surface, Remake remake) {
    SharedSurface converted = toTextureFormat(std::move(surface));
    if (!converted) return nullptr;
    // The shape is taken before the call below because the surface is moved away there, and
    // arguments have no fixed order of evaluation.
    const TextureShape shape = TextureShape::of(*converted);
    return std::shared_ptr<Texture2D>(new Texture2D(shape, std::move(converted), std::move(remake)));
}

std::shared_ptr<Texture2D> Texture2D::deferred(const TextureShape& shape, Remake remake) {
    if (!shape.valid() || !remake) return nullptr;
    return std::shared_ptr<Texture2D>(new Texture2D(shape, nullptr, std::move(remake)));
}

std::shared_ptr<Texture2D> Texture2D::decode(std::span<const std::uint8_t> bytes) {
    const char* const type = imageType(bytes);
    if (!type) {
        Log::error("Cannot decode an image: the bytes are neither PNG nor JPEG");
        return nullptr;
    }
    SDL_RWops* const stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, on failure too; the stream reads the caller's bytes
    // in place.
    SDL_Surface* const surface = stream ? IMG_LoadTyped_RW(stream, 1, type) : nullptr;
    if (!surface) {
        Log::error(std::string("Cannot decode a ") + type + " image: " + IMG_GetError());
        return nullptr;
    }
    return fromSurface(surface);
}

Texture2D::Texture2D(const TextureShape& shape, SharedSurface surface, Remake remake)
    : surface_(std::move(surface)), remake_(std::move(remake)), shape_(shape) {}

// An expired token means the renderer has gone and taken its textures with it, so destroying this
// one again would free it twice.
Texture2D::~Texture2D() {
    if (texture_ && !uploadedOn_.expired()) SDL_DestroyTexture(texture_);
}

SDL_Surface* Texture2D::pixels() const {
    if (surface_ || !remake_) return surface_.get();
    SharedSurface made = toTextureFormat(remake_());
    // Width, height and row ranges were fixed at construction, so pixels of another size would not
    // fit them. The surface stays empty and the next call tries again.
    if (made && (made->w != shape_.width || made->h != shape_.height)) {
        Log::error("A texture's pixels came back at another size");
        return nullptr;
    }
    surface_ = std::move(made);
    return surface_.get();
}

Color Texture2D::pixel(int x, int y) const {
    // Tested against the shape, so a point outside does not cause the pixels to be remade.
    if (x < 0 || y < 0 || x >= shape_.width || y >= shape_.height) return {0.0f, 0.0f, 0.0f, 0.0f};
    const SDL_Surface* const surface = pixels();
    if (!surface) return {0.0f, 0.0f, 0.0f, 0.0f};
    Uint32 value = 0;
    // The pitch is in bytes and may include padding: with a pitch of 64, pixel (3, 2) starts at 2
    // * 64 + 3 * 4 = 140.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof value);
    return {channel(value, 16), channel(value, 8), channel(value, 0), channel(value, 24)};
}

struct Texture2D::Held {
    SharedSurface surface;
    PixelRuns runs;
};

const Texture2D::Held* Texture2D::held() const {
    SDL_Surface* const surface = pixels();
    if (!surface) return nullptr;
    // Comparing addresses is enough: held_ owns a share of its surface, so that address cannot be
    // reused by a new one meanwhile.
    if (!held_ || held_->surface.get() != surface) {
        const auto* const p = static_cast<const std::uint32_t*>(surface->pixels);
        held_ = std::make_shared<const Held>(Held{surface_, PixelRuns::of(p, surface->pitch / 4, surface->w, surface->h)});
    }
    return held_.get();
}

PixelView Texture2D::pixelView() const {
    ++draws_;
    const Held* const h = held();
    if (!h) return {};
    const SDL_Surface& surface = *h->surface;
    return {static_cast<const std::uint32_t*>(surface.pixels), surface.pitch / 4, surface.w, surface.h, &h->runs};
}

std::shared_ptr<const void> Texture2D::pixelHold() const {
    // Dropped pixels are not remade here, so this is to be called while those from pixelView() are
    // still held.
    if (!surface_) return {};
    held();
    return held_;
}

long long Texture2D::heldBytes() const {
    // A 100 x 50 picture counts 20000 bytes in memory and 20000 more while uploaded.
    return (surface_ ? shape_.pixelBytes() : 0) + (uploaded() ? shape_.pixelBytes() : 0);
}

bool Texture2D::release() const {
    if (!remake_) return false;
    // This must precede the token's reset, since the token tells whether the texture still exists.
    if (texture_ && !uploadedOn_.expired()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    uploadedOn_.reset();
    // Clearing the failure lets the next draw try the upload again.
    uploadFailed_ = false;
    surface_.reset();
    held_.reset();
    return true;
}

SDL_Texture* Texture2D::textureOn(const Renderer& renderer) const {
    ++draws_;
    const std::weak_ptr<const void> token = renderer.lifeToken();
    // Neither token ordering before the other means both share one owner. This holds for expired
    // tokens too, so a new renderer is not mistaken for an old one.
    const bool sameRenderer = !uploadedOn_.owner_before(token) && !token.owner_before(uploadedOn_);
    if (texture_ && sameRenderer && !uploadedOn_.expired()) return texture_;
    // A failed upload is not retried on every draw, but another renderer gets its own attempt.
    if (uploadFailed_ && sameRenderer) return nullptr;
    // Moving to another renderer ends the upload on the former one, so alternating between two
    // uploads again at every switch.
    if (texture_ && !uploadedOn_.expired()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    uploadedOn_ = token;
    SDL_Surface* const surface = pixels();
    if (surface) texture_ = SDL_CreateTextureFromSurface(renderer.handle(), surface);
    if (!texture_) {
        // The flag survives a change of renderer, so repeated failures log once until an upload
        // succeeds or release() clears it.
        if (!uploadFailed_) Log::error(std::string("Cannot upload a texture: ") + SDL_GetError());
        uploadFailed_ = true;
        return nullptr;
    }
    uploadFailed_ = false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // The renderer keeps its own copy; the pixels can be made again for another renderer.
    // One that draws the frame itself reads them here still.
    if (remake_ && !renderer.drawsItself()) {
        surface_.reset();
        held_.reset();
    }
    return texture_;
}

}  // namespace engine
