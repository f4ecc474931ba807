#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/math/Vec.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer;

/// Decoded pixels (32-bit ARGB, straight alpha) kept in memory and uploaded to a renderer on
/// first draw, so images can be loaded before a window exists and survive a new renderer.
class Texture2D {
public:
    /// Takes ownership of `surface` (converted to the texture format); nullptr for a null surface
    /// or a failed conversion (logged).
    static std::shared_ptr<Texture2D> fromSurface(SDL_Surface* surface);
    /// Decodes an encoded PNG or JPEG image; nullptr (logged) for anything else.
    static std::shared_ptr<Texture2D> decode(std::span<const std::uint8_t> bytes);

    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const;
    int height() const;
    /// The colour of one pixel (transparent black outside the image), for tools and tests.
    Color pixel(int x, int y) const;

    /// The texture on `renderer`, uploaded on first use; nullptr when the upload fails (logged once).
    SDL_Texture* textureOn(const Renderer& renderer) const;

private:
    explicit Texture2D(SDL_Surface* surface) : surface_(surface) {}

    SDL_Surface* surface_;
    // Upload cache: the texture belongs to the renderer whose life token is held weakly; once
    // that renderer is gone SDL has freed the texture with it.
    mutable SDL_Texture* texture_ = nullptr;
    mutable std::weak_ptr<const void> uploadedOn_;
    mutable bool uploadFailed_ = false;
};

}  // namespace engine
