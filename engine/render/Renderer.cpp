/*
 * Turns drawing calls in screen pixels into either recorded canvas operations or immediate SDL
 * calls, chosen per call by whether a canvas exists and SDL has no texture as its target. Canvas
 * operations pile up until flush() draws them on the calling thread or present() gives them to the
 * drawing thread. A frame given away leaves the window surface locked and unshown until settle()
 * waits, unlocks and presents, so whatever needs the surface or SDL's window goes through settle()
 * first. Tests against the output size drop draws that cannot show, and those count as success.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/jobs/UsableCores.h"
#include "engine/render/FrameDrawer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Clamped first, since casting a float outside the Uint8 range is undefined; the added half rounds
// to nearest: 0.5 gives 127.5 + 0.5 = 128.
Uint8 byte(float unit) { return static_cast<Uint8>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool unturned(double degrees) { return std::fmod(degrees, 360.0) == 0.0; }

SDL_FRect sdlRect(const RectF& r) { return {r.x, r.y, r.w, r.h}; }

/// Whether any part of `target`, turned about `centre`, can fall inside the area of `size`.
bool mayShow(const SDL_FRect& target, double degrees, SDL_FPoint centre, Vec2 size) {
    float minX = target.x, maxX = target.x + target.w, minY = target.y, maxY = target.y + target.h;
    if (!unturned(degrees)) {
        // The turned rectangle lies within the circle about the centre through its farthest corner.
        const float cx = target.x + centre.x, cy = target.y + centre.y;
        // The farther side on each axis: with a width of 100 and the centre at 20, dx is 80. A
        // centre outside the rectangle works too, as the larger distance still wins.
        const float dx = std::max(centre.x, target.w - centre.x), dy = std::max(centre.y, target.h - centre.y);
        const float reach = std::sqrt(dx * dx + dy * dy);
        minX = cx - reach, maxX = cx + reach, minY = cy - reach, maxY = cy + reach;
    }
    // Strict comparisons: a rectangle that only touches an edge, such as one ending exactly at x =
    // 0, covers no pixel and is dropped.
    return maxX > 0.0f && maxY > 0.0f && minX < size.x && minY < size.y;
}


/// Whole pixels as the software renderer takes them from a float rectangle: cut towards zero.
RectI truncated(const RectF& r) {
    // Position and size are cut separately, so the far edge can move: x 1.6 with width 2.6 becomes
    // 1 and 2, ending at 3 rather than 4.2.
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

// Both formats keep red, green and blue in the same bits of a 32-bit pixel, the layout the canvas
// writes; they differ only in the top byte.
bool canvasFormat(Uint32 format) { return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888; }

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, bool canvas, bool overlap) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (canvas && renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        // Drawn by the engine when SDL draws to a window whose pixels are 32-bit RGB.
        window_ = SDL_RenderGetWindow(renderer_);
        const SDL_Surface* const surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
        if (surface && canvasFormat(surface->format->format)) canvas_ = std::make_unique<SoftwareCanvas>();
        // On one core a thread of its own would only take turns with the recording: drawn inline.
        if (canvas_ && overlap && usableCores() > 1) drawer_ = std::make_unique<FrameDrawer>();
    }
    refreshOutputSize();
}

// A failed query keeps the last known size. The draw methods skip their visibility test while the
// width is not above 0, so an unknown size hides nothing.
void Renderer::refreshOutputSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0)
        output_ = {static_cast<float>(w), static_cast<float>(h)};
}

Renderer::~Renderer() {
    try {
        // An exception must not leave a destructor, and the drawing thread must be done with the
        // locked surface before the renderer is destroyed.
        settle();
    } catch (...) {
        // The last frame is not shown any more: nothing to tell.
    }
    drawer_.reset();
    life_.reset();  // textures see the renderer gone before SDL frees their textures
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

// While a texture is the render target, draws must go to SDL: the canvas only knows the window's
// pixels.
bool Renderer::onCanvas() const { return canvas_ && SDL_GetRenderTarget(renderer_) == nullptr; }

SDL_Renderer* Renderer::sdl() {
    if (canvas_) ++sdlDraws_;
    flush();
    return renderer_;
}

void Renderer::settle() {
    if (!drawer_ || !drawer_->inFlight()) return;
    // Taken out of the member before waiting, so that a throw from wait() cannot leave a surface
    // behind to be unlocked a second time.
    SDL_Surface* const surface = std::exchange(drawnOn_, nullptr);
    const auto unlock = [surface] {
        if (surface) SDL_UnlockSurface(surface);
    };
    try {
        drawer_->wait();
    } catch (...) {
        unlock();
        throw;
    }
    // The surface is unlocked before SDL presents it; when wait() throws, it is unlocked as well
    // but the frame is not shown.
    unlock();
    SDL_RenderPresent(renderer_);
}

void Renderer::flush() {
    settle();
    if (!canvas_ || !canvas_->pending()) return;
    // What SDL still holds lands first.
    SDL_RenderFlush(renderer_);
    // Asked for anew at each flush, because SDL may replace the surface, for instance after a
    // resize.
    SDL_Surface* const surface = SDL_GetWindowSurface(window_);
    CanvasTarget target;
    if (surface && canvasFormat(surface->format->format) && SDL_LockSurface(surface) == 0) {
        // SDL's pitch is in bytes, the canvas's in pixels: a row of 7680 bytes is 1920 pixels.
        target = {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h};
        // Has to come before drawInto(), which forgets the calls once they are drawn.
        if (keptCanvas_) keptCanvas_->append(*canvas_);
        canvas_->drawInto(target, jobs_);
        SDL_UnlockSurface(surface);
    } else {
        canvas_->drawInto(target, nullptr);  // nothing to draw on: the calls are dropped
    }
}

// Set on both sides, as one frame may mix canvas and SDL draws. The canvas stores the clip with
// each later operation, so earlier ones keep theirs.
void Renderer::clipTo(const std::optional<RectI>& clip) {
    if (canvas_) canvas_->clipTo(clip);
    if (clip) {
        const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void Renderer::clear(Color color) {
    refreshOutputSize();
    const Rgba c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    if (record_) record_->push_back({Call::Kind::clear, nullptr, nullptr, {}, {}, 0.0, {}, 0, false, c.r, c.g, c.b, c.a});
    if (onCanvas()) {
        canvas_->clear(c);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Renderer::fillRect(const RectF& rect, Color color) {
    const Rgba c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    if (record_) record_->push_back({Call::Kind::fill, nullptr, nullptr, {}, rect, 0.0, {}, 0, true, c.r, c.g, c.b, c.a});
    if (onCanvas()) {
        RectI r = truncated(rect);
        // The canvas drops empty rectangles, so a bar 0.4 pixels wide, cut to 0, is widened to 1
        // and stays visible.
        r.w = std::max(r.w, 1);
        r.h = std::max(r.h, 1);
        canvas_->fill(r, c);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect target{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &target);
}

// The tint is not a parameter: callers set the texture's colour and alpha modulation beforehand,
// and the record reads it back from the texture.
bool Renderer::copy(SDL_Texture* texture, const RectI& source, const RectF& target, bool blend, double clockwiseDegrees,
                    Vec2 centre, int flip) {
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    const SDL_FRect dst = sdlRect(target);
    if (record_) {
        Call call{Call::Kind::copy, texture, nullptr, source, target, clockwiseDegrees, centre, flip, blend};
        SDL_GetTextureColorMod(texture, &call.r, &call.g, &call.b);
        SDL_GetTextureAlphaMod(texture, &call.a);
        record_->push_back(call);
    }
    if (flip == 0 && unturned(clockwiseDegrees)) return SDL_RenderCopyF(renderer_, texture, &src, &dst) == 0;
    const SDL_FPoint pivot{centre.x, centre.y};
    return SDL_RenderCopyExF(renderer_, texture, &src, &dst, clockwiseDegrees, &pivot,
                             static_cast<SDL_RendererFlip>(flip)) == 0;
}

bool Renderer::copyPicture(SDL_Texture* picture, const RectI& source, const RectF& target, Color tint) {
    const RectF dst = onPixels(target);
    // Tested before the flush, so a picture off the screen does not force a wait for the frame in
    // flight.
    if (output_.x > 0.0f && !mayShow(sdlRect(dst), 0.0, {}, output_)) return true;
    if (canvas_) ++sdlDraws_;
    flush();  // a picture made on the renderer is drawn by SDL
    SDL_SetTextureColorMod(picture, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(picture, byte(tint.a));
    return copy(picture, source, dst, true);
}

// Call only while onCanvas() holds, as canvas_ is used unchecked. The pixel hold travels with the
// operation because the pixels are read later, when the canvas is drawn out.
bool Renderer::drawTurned(const Texture2D& texture, const RectI& source, const RectF& target, double clockwiseDegrees,
                          Vec2 centre, int flip, Color tint) {
    const PixelView pixels = texture.pixelView();
    if (!pixels) return false;
    const Rgba mod{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    if (record_)
        record_->push_back({Call::Kind::copy, nullptr, &texture, source, target, clockwiseDegrees, centre, flip, true, mod.r,
                            mod.g, mod.b, mod.a});
    // Placed as the software renderer places it: the target cut to whole pixels, the centre as it is.
    canvas_->copyTurned(pixels, source, truncated(target), clockwiseDegrees, centre.x, centre.y, (flip & SDL_FLIP_HORIZONTAL) != 0,
                        (flip & SDL_FLIP_VERTICAL) != 0, mod, texture.pixelHold());
    return true;
}

bool Renderer::drawTexture(const Texture2D& texture, const RectI& source, const RectF& target,
                           double clockwiseDegrees, Vec2 centre, bool flipX, bool flipY, Color tint) {
    const bool turned = !unturned(clockwiseDegrees);
    // Only unturned pictures are snapped; a turned one has no upright edges to line up with its
    // neighbours.
    const SDL_FRect dst = sdlRect(turned ? target : onPixels(target));
    const SDL_FPoint pivot{centre.x, centre.y};
    if (output_.x > 0.0f && !mayShow(dst, clockwiseDegrees, pivot, output_)) return true;
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const bool canvas = onCanvas();
    if (canvas && turned) return drawTurned(texture, source, {dst.x, dst.y, dst.w, dst.h}, clockwiseDegrees, centre, flip, tint);
    const PixelView pixels = canvas ? texture.pixelView() : PixelView{};
    SDL_Texture* const uploaded = canvas ? nullptr : texture.textureOn(*this);
    if (canvas ? !pixels : !uploaded) return false;
    const Rgba mod{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    if (uploaded) {
        SDL_SetTextureColorMod(uploaded, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(uploaded, mod.a);
    }
    // One copy, to the canvas or to SDL (and to the record).
    const auto put = [&](const RectI& from, const RectF& at, bool blend) {
        if (!canvas) return copy(uploaded, from, at, blend, clockwiseDegrees, centre, flip);
        if (record_)
            record_->push_back({Call::Kind::copy, nullptr, &texture, from, at, 0.0, centre, flip, blend, mod.r, mod.g,
                                mod.b, mod.a});
        canvas_->copy(pixels, from, truncated(at), blend, flipX, flipY, mod, texture.pixelHold());
        return true;
    };
    const RectF at{dst.x, dst.y, dst.w, dst.h};
    // Turned pictures get here only on the SDL path. Mirrored ones are not split either: the row
    // bands below assume source rows run top to bottom on the screen.
    if (turned || flip != 0) return put(source, at, true);
    // With a different height, source rows no longer match screen rows, so the whole picture is
    // one copy, unblended only if opaque and unfaded.
    if (dst.h != static_cast<float>(source.h)) return put(source, at, !(texture.opaque() && mod.a == 255));
    // Rows map one to one: rows with nothing in them are skipped, rows opaque all across are
    // copied, and only the rest is blended.
    const int from = std::max(source.y, texture.shownRowsFrom());
    const int to = std::min(source.y + source.h, texture.shownRowsTo());
    // Example: 100 rows from 0, shown 10 to 90, opaque 30 to 70: rows 10 to 30 are blended, 30 to
    // 70 copied, 70 to 90 blended.
    int opaqueFrom = std::max(from, texture.opaqueRowsFrom());
    int opaqueTo = std::min(to, texture.opaqueRowsFrom() + texture.opaqueRowCount());
    // Faded, or without opaque rows in range: both bounds move to the end, so the first part
    // blends everything and the other two are empty.
    if (mod.a != 255 || opaqueTo <= opaqueFrom) opaqueFrom = opaqueTo = to;
    bool drawn = true;
    const auto part = [&](int top, int bottom, bool blend) {
        if (bottom <= top) return;
        const RectI rows{source.x, top, source.w, bottom - top};
        const RectF shown{dst.x, dst.y + static_cast<float>(top - source.y), dst.w, static_cast<float>(bottom - top)};
        // put() stands before && so that a failed part does not stop the later ones from being
        // drawn.
        drawn = put(rows, shown, blend) && drawn;
    };
    part(from, opaqueFrom, true);
    part(opaqueFrom, opaqueTo, false);
    part(opaqueTo, to, true);
    return drawn;
}

// Unlike drawTexture(), this neither snaps the edges nor adds to the recorded calls.
bool Renderer::drawPixels(const PixelView& pixels, const RectI& source, const RectF& target, Color tint,
                          std::shared_ptr<const void> keep) {
    if (!onCanvas() || !pixels) return false;
    if (output_.x > 0.0f && !mayShow(sdlRect(target), 0.0, {}, output_)) return true;
    const Rgba mod{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    canvas_->copy(pixels, source, truncated(target), true, false, false, mod, std::move(keep));
    return true;
}

// The size comes from the two placed edges, not from rounding the width, so a picture starting
// where another ends shares its edge. A picture whose edges fall together still gets one pixel.
RectF Renderer::onPixels(const RectF& target) {
    const float left = columns_.place(target.x), top = rows_.place(target.y);
    float right = columns_.place(target.x + target.w), bottom = rows_.place(target.y + target.h);
    if (right <= left) right = left + 1.0f;
    if (bottom <= top) bottom = top + 1.0f;
    return {left, top, right - left, bottom - top};
}

void Renderer::present() {
    // The previous frame is finished and shown first: its surface must be unlocked before this
    // frame can lock one.
    settle();
    // Edge placements hold for one frame only; the next starts fresh.
    columns_.clear();
    rows_.clear();
    if (drawer_ && canvas_->pending()) {
        // What SDL still holds lands first; the rest is drawn while the caller goes on.
        SDL_RenderFlush(renderer_);
        SDL_Surface* const surface = SDL_GetWindowSurface(window_);
        if (surface && canvasFormat(surface->format->format) && SDL_LockSurface(surface) == 0) {
            // Remembered for settle(), which unlocks it and makes the SDL_RenderPresent call that
            // this early return leaves out.
            drawnOn_ = surface;
            if (keptCanvas_) keptCanvas_->append(*canvas_);
            drawer_->start(*canvas_, {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h});
            return;
        }
    }
    // Reached without a drawing thread, with nothing pending, or when the surface cannot be used:
    // the frame is completed and shown on this thread.
    flush();
    SDL_RenderPresent(renderer_);
}

}  // namespace engine
