#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/math/Vec.h"
#include "engine/render/SharedSurface.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/TextureShape.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer;

/// Decoded pixels (32-bit ARGB, straight alpha) kept in memory and uploaded to a renderer on
/// first draw, so images can be loaded before a window exists and survive a new renderer.
/// A texture that knows how to make its pixels again (from its file) drops them once they
/// are uploaded, so that each picture is held once, by the renderer. A renderer that draws
/// the frame itself (the software one) reads the pixels here and uploads nothing. Its owner
/// may also let the pixels and the upload go (release) while it is not drawn; they are made
/// again when drawn.
class Texture2D : public std::enable_shared_from_this<Texture2D> {
public:
    /// Makes the pixels again (any 32-bit surface; empty on failure). They may be shared
    /// (with the raster cache's writer): the texture only reads them.
    using Remake = std::function<SharedSurface()>;

    /// Takes ownership of `surface` (converted to the texture format); nullptr for a null surface
    /// or a failed conversion (logged). With `remake` the pixels are freed after upload.
    static std::shared_ptr<Texture2D> fromSurface(SDL_Surface* surface, Remake remake = {});
    /// The same for pixels that may be shared.
    static std::shared_ptr<Texture2D> fromShared(SharedSurface surface, Remake remake = {});
    /// A texture whose pixels are made by `remake` only when first needed (drawn or read);
    /// `shape` is what they will be. nullptr for an invalid shape or no remake.
    static std::shared_ptr<Texture2D> deferred(const TextureShape& shape, Remake remake);
    /// Decodes an encoded PNG or JPEG image; nullptr (logged) for anything else.
    static std::shared_ptr<Texture2D> decode(std::span<const std::uint8_t> bytes);

    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return shape_.width; }
    int height() const { return shape_.height; }
    const TextureShape& shape() const { return shape_; }
    /// Every pixel fully opaque: drawn without blending when not faded or turned.
    bool opaque() const { return shape_.opaque(); }
    /// The longest run of fully opaque rows: its first row and its row count (0 for none).
    /// A picture drawn without vertical stretch copies those rows without blending.
    int opaqueRowsFrom() const { return shape_.opaqueFrom; }
    int opaqueRowCount() const { return shape_.opaqueCount; }
    /// The rows that show anything: from the first row with a pixel not fully transparent
    /// up to the last (an empty range for a wholly transparent picture).
    int shownRowsFrom() const { return shape_.shownFrom; }
    int shownRowsTo() const { return shape_.shownTo; }
    /// True while the decoded pixels are held in memory (before upload, or without a remake).
    bool holdsPixels() const { return surface_ != nullptr; }
    /// True while a renderer holds an upload of the pixels.
    bool uploaded() const { return texture_ != nullptr && !uploadedOn_.expired(); }
    /// Bytes of pixels held for this picture: in memory, on a renderer, or both.
    long long heldBytes() const;
    /// How many times a renderer asked for the pixels or the texture: it changes with every draw.
    unsigned long long draws() const { return draws_; }
    /// Lets the pixels and the upload go when they can be made again (the next draw makes
    /// them); false, and nothing freed, for a texture without a remake.
    bool release() const;
    /// The colour of one pixel (transparent black outside the image), for tools and tests.
    Color pixel(int x, int y) const;

    /// The pixels, made again when they were dropped; empty when that fails. Valid until the
    /// texture is uploaded to a renderer that does not draw itself, or released.
    PixelView pixelView() const;
    /// Keeps the pixels pixelView() gave alive, past a release or the texture's end, while a
    /// copy of it lives (a frame drawn on another thread holds one); empty without pixels.
    std::shared_ptr<const void> pixelHold() const;

    /// The texture on `renderer`, uploaded on first use; nullptr when the upload fails (logged once).
    SDL_Texture* textureOn(const Renderer& renderer) const;

private:
    /// The pixels, made again when they were dropped; nullptr when that fails.
    SDL_Surface* pixels() const;

    Texture2D(const TextureShape& shape, SharedSurface surface, Remake remake);

    /// The pixels and their runs, found once each time the pixels are made.
    struct Held;
    /// held_ for the pixels held now, made when missing; nullptr without pixels.
    const Held* held() const;

    mutable SharedSurface surface_;
    mutable std::shared_ptr<const Held> held_;  // over surface_ while it is held
    Remake remake_;
    TextureShape shape_;
    mutable unsigned long long draws_ = 0;
    // Upload cache: the texture belongs to the renderer whose life token is held weakly; once
    // that renderer is gone SDL has freed the texture with it.
    mutable SDL_Texture* texture_ = nullptr;
    mutable std::weak_ptr<const void> uploadedOn_;
    mutable bool uploadFailed_ = false;
};

}  // namespace engine
