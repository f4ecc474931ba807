#include "engine/render/SvgRaster.h"

#include <SDL2/SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>

#include "engine/render/SizeLimits.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

/// The document's size in user units: its width and height, or else its view box.
bool documentSize(RsvgHandle* handle, double& width, double& height) {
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
            if (a == 0 || a == 255) continue;
            const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255u, (c * 255u + a / 2) / a); };
            row[x] = (a << 24) | (un((p >> 16) & 0xffu) << 16) | (un((p >> 8) & 0xffu) << 8) | un(p & 0xffu);
        }
    }
}

}  // namespace

std::shared_ptr<Texture2D> rasteriseSvg(const std::filesystem::path& file, float scale, std::string& error) {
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
    if (std::optional<std::string> tooLarge = spriteSizeProblem(width * scale, height * scale)) {
        g_object_unref(handle);
        error = std::move(*tooLarge);
        return nullptr;
    }
    const int pixelsWide = std::max(1, static_cast<int>(std::ceil(width * scale - 1e-3)));
    const int pixelsHigh = std::max(1, static_cast<int>(std::ceil(height * scale - 1e-3)));

    SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        g_object_unref(handle);
        error = SDL_GetError();
        return nullptr;
    }
    SDL_memset(surface->pixels, 0, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
    cairo_surface_t* const target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh, surface->pitch);
    cairo_t* const cr = cairo_create(target);
    const RsvgRectangle viewport{0.0, 0.0, width * scale, height * scale};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    g_object_unref(handle);
    if (!drawn) {
        error = gerror ? gerror->message : "rendering failed";
        if (gerror) g_error_free(gerror);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    unpremultiply(*surface);
    return Texture2D::fromSurface(surface);
}

}  // namespace engine
