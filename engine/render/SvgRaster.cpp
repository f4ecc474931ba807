/*
 * Draws an SVG file with librsvg, through Cairo, straight into the memory of a 32-bit SDL surface.
 * Both surface functions go through rasterise, which opens the document, finds its size, asks a
 * callback for the pixel size, has that size checked and then draws; they differ in the callback
 * they pass. Failures come back as nullptr with the reason in `error`. Cairo's premultiplied
 * result is converted in place once Cairo has let go of the buffer.
 */
#include "engine/render/SvgRaster.h"

#include <SDL2/SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/render/SizeLimits.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

/// The document's size in user units: its width and height, or else its view box.
bool documentSize(RsvgHandle* handle, double& width, double& height) {
    // Fails for lengths with no fixed pixel size, such as percentages. Both sides must be positive
    // here and below because drawDocument divides by them.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) return true;
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (!hasViewBox || viewBox.width <= 0 || viewBox.height <= 0) return false;
    width = viewBox.width;
    height = viewBox.height;
    return true;
}

/// Cairo keeps premultiplied alpha; textures keep straight alpha.
void unpremultiply(SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // At alpha 0 there is nothing to divide by, and at 255 both forms are the same.
            if (a == 0 || a == 255) continue;
            // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            // The cap keeps a channel larger than its alpha from spilling into the neighbouring
            // byte.
            const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255u, (c * 255u + a / 2) / a); };
            row[x] = (a << 24) | (un((p >> 16) & 0xffu) << 16) | (un((p >> 8) & 0xffu) << 8) | un(p & 0xffu);
        }
    }
}

/// Draws the document stretched over exactly `pixelsWide` x `pixelsHigh` pixels (no column
/// or row left partly covered, so that pictures which touch meet without a seam).
SDL_Surface* drawDocument(RsvgHandle* handle, double width, double height, int pixelsWide, int pixelsHigh,
                          std::string& error) {
    GError* gerror = nullptr;
    // This format packs a pixel into a native 32-bit word just as Cairo's ARGB32 does, so Cairo
    // can draw into it without reordering channels.
    SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    // Cairo composites onto what the buffer holds, so it has to start fully transparent.
    SDL_memset(surface->pixels, 0, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
    // Cairo borrows the pixels and does not own them: `surface` must outlive `target`.
    cairo_surface_t* const target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh, surface->pitch);
    cairo_t* const cr = cairo_create(target);
    // Each axis has its own factor, so a width of 10.4 units drawn on 10 pixels shrinks by 10 /
    // 10.4 and fills the last column exactly.
    cairo_scale(cr, pixelsWide / width, pixelsHigh / height);
    const RsvgRectangle viewport{0.0, 0.0, width, height};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    // Pending drawing must reach the memory before unpremultiply reads it directly.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    if (!drawn) {
        error = gerror ? gerror->message : "rendering failed";
        if (gerror) g_error_free(gerror);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    unpremultiply(*surface);
    return surface;
}

/// Opens the document and draws it at the pixel size `pixelsFor` picks from its size.
template <typename PixelsFor>
SDL_Surface* rasterise(const std::filesystem::path& file, Vec2* sizeOut, std::string& error, PixelsFor pixelsFor) {
    GError* gerror = nullptr;
    RsvgHandle* const handle = rsvg_handle_new_from_file(file.c_str(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "not an SVG document";
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    double width = 0, height = 0;
    if (!documentSize(handle, width, height)) {
        g_object_unref(handle);
        error = "the document has no size and no view box";
        return nullptr;
    }
    // Filled before the size check, so the caller learns the document's size even when drawing is
    // refused or fails.
    if (sizeOut) *sizeOut = {static_cast<float>(width), static_cast<float>(height)};
    const auto [pixelsWide, pixelsHigh] = pixelsFor(width, height);
    // Checked before drawDocument allocates anything of that size.
    if (std::optional<std::string> tooLarge = spriteSizeProblem(pixelsWide, pixelsHigh)) {
        g_object_unref(handle);
        error = std::move(*tooLarge);
        return nullptr;
    }
    SDL_Surface* const surface = drawDocument(handle, width, height, pixelsWide, pixelsHigh, error);
    g_object_unref(handle);
    return surface;
}

// Clamped, so that an absurd document size still makes a whole number that the size check refuses.
int wholePixels(double length) { return std::max(1, static_cast<int>(std::lround(std::min(length, 1e9)))); }

}  // namespace

// A width of 33.4 units at scale 1.5 is 50.1, so 50 pixels; one of 0.2 units at scale 1 rounds to
// 0 and is raised to 1.
SDL_Surface* rasteriseSvgPixels(const std::filesystem::path& file, float scale, std::string& error, Vec2* sizeOut) {
    return rasterise(file, sizeOut, error, [scale](double width, double height) {
        return std::pair{wholePixels(width * scale), wholePixels(height * scale)};
    });
}

// The document's own proportions are ignored, and a side below 1 becomes 1.
SDL_Surface* rasteriseSvgPixelsAt(const std::filesystem::path& file, int pixelsWide, int pixelsHigh, std::string& error) {
    return rasterise(file, nullptr, error,
                     [=](double, double) { return std::pair{std::max(1, pixelsWide), std::max(1, pixelsHigh)}; });
}

// A failed rasterisation passes a null surface on, which fromSurface turns into nullptr while
// `error` keeps the reason. No remake is given, so this texture keeps its pixels after upload.
std::shared_ptr<Texture2D> rasteriseSvg(const std::filesystem::path& file, float scale, std::string& error) {
    return Texture2D::fromSurface(rasteriseSvgPixels(file, scale, error));
}

}  // namespace engine
