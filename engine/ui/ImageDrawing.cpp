/*
 * Works out how a picture fits or covers a box, and draws round fills as a fan of triangles about
 * the centre of the target. drawSweep does the drawing: drawRadialFill calls it straight onto the
 * window, while RadialFillPictures::draw calls it once per step into an offscreen texture and then
 * copies the result. The cache belongs to one renderer and one Key at a time, and a change of
 * either empties it. Position and tint stay out of the Key, so moving by whole pixels or
 * recolouring an element reuses its pictures.
 */
#include "engine/ui/ImageDrawing.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine::ui {

namespace {

// The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 128. Clamping first keeps the
// result within 0..255.
Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// Where the ray from the centre at `angle` (radians clockwise from twelve o'clock) leaves the box.
SDL_FPoint edgePoint(const RectF& box, float angle) {
    const float hw = box.w * 0.5f, hh = box.h * 0.5f;
    const float dx = std::sin(angle), dy = -std::cos(angle);
    // Distance along the ray to the vertical sides; the nearer of the two hits is the exit. A ray
    // parallel to a side gets a huge distance instead of a division by zero. For a 100 x 50 box at
    // angle 0, ty = 25 wins, giving the middle of the top edge.
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return {box.x + hw + dx * t, box.y + hh + dy * t};
}

/// Draws with `sdl`: the window's (Renderer::sdl) or one drawing into a picture (Renderer::handle).
void drawSweep(Renderer& renderer, SDL_Renderer* sdl, const Texture2D* texture, const RectI& source, const RectF& target,
               float fraction, bool anticlockwise, Color tint, SDL_BlendMode blend);

}  // namespace

RectF fitAspect(const RectF& box, float width, float height) {
    if (width <= 0.0f || height <= 0.0f || box.w <= 0.0f || box.h <= 0.0f) return box;
    // The smaller ratio keeps both sides inside: a 100 x 100 picture in a 200 x 100 box gets scale
    // 1 and a margin of 50 left and right.
    const float scale = std::min(box.w / width, box.h / height);
    const float w = width * scale, h = height * scale;
    return {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
}

RectI coverSource(const RectF& box, int width, int height) {
    if (width <= 0 || height <= 0 || box.w <= 0.0f || box.h <= 0.0f) return {0, 0, width, height};
    const float boxAspect = box.w / box.h;
    // Picture wider than the box: full height is kept and the sides are cut. A 200 x 100 picture
    // for a square box gives {50, 0, 100, 100}. At least one pixel is kept for extreme aspects.
    if (static_cast<float>(width) > boxAspect * static_cast<float>(height)) {
        const int w = std::max(1, static_cast<int>(std::lround(boxAspect * static_cast<float>(height))));
        return {(width - w) / 2, 0, w, height};
    }
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / boxAspect)));
    return {0, (height - h) / 2, width, h};
}

void drawRadialFill(Renderer& renderer, const Texture2D* texture, const RectI& source, const RectF& target,
                    float fraction, bool anticlockwise, Color tint) {
    drawSweep(renderer, renderer.sdl(), texture, source, target, fraction, anticlockwise, tint, SDL_BLENDMODE_BLEND);
}

RadialFillPictures::~RadialFillPictures() { forget(); }

void RadialFillPictures::forget() {
    // An expired token means the renderer is gone and its textures went with it, so destroying
    // them again would touch dead handles.
    if (!on_.expired())
        for (const Picture& p : pictures_)
            if (p.texture) SDL_DestroyTexture(p.texture);
    pictures_.clear();
}

void RadialFillPictures::draw(Renderer& renderer, const Texture2D* texture, const RectI& source, const RectF& target,
                              float fraction, bool anticlockwise, Color tint) {
    // 0.25 gives step 90; a fraction under half a step rounds to 0 and draws nothing.
    const int step = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * kSteps));
    if (step <= 0 || target.w <= 0.0f || target.h <= 0.0f) return;
    const float stepped = static_cast<float>(step) / kSteps;
    // The picture is made at whole pixels and copied onto whole pixels.
    const RectF shown = onWholePixels(target);
    const float left = shown.x, top = shown.y;
    const Key key{texture, source, static_cast<int>(shown.w), static_cast<int>(shown.h), anticlockwise};
    // Compared with the previous call, then remembered even when drawing straight, so the second
    // call in a row with the same key makes the picture.
    const bool settled = key == lastAsked_;
    lastAsked_ = key;
    // A size asked for the first time is drawn straight, unless the engine draws the frame:
    // then SDL would have to draw on the window, and the frame wait for it.
    if ((!settled && !renderer.drawsItself()) || key.w <= 0 || key.h <= 0) {
        drawRadialFill(renderer, texture, source, target, stepped, anticlockwise, tint);
        return;
    }
    const std::weak_ptr<const void> token = renderer.lifeToken();
    // Neither owner coming before the other means both share one control block. Two empty pointers
    // would also pass, hence the expiry check.
    const bool sameRenderer = !on_.owner_before(token) && !token.owner_before(on_) && !on_.expired();
    if (!sameRenderer || key != key_) {
        forget();
        on_ = token;
        key_ = key;
    }
    auto found = std::find_if(pictures_.begin(), pictures_.end(), [step](const Picture& p) { return p.step == step; });
    if (found == pictures_.end()) {
        // Drawn into a picture of its own: the frame being drawn is not touched.
        SDL_Renderer* const sdl = renderer.handle();
        SDL_Texture* picture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.w, key.h);
        if (!picture) {
            drawRadialFill(renderer, texture, source, target, stepped, anticlockwise, tint);
            return;
        }
        // Kept so that the caller's target can be put back once the picture is done.
        SDL_Texture* const previous = SDL_GetRenderTarget(sdl);
        SDL_SetRenderTarget(sdl, picture);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        // Copied as it is (no blending onto the empty picture); the tint is applied on each copy.
        drawSweep(renderer, sdl, texture, source, {0.0f, 0.0f, static_cast<float>(key.w), static_cast<float>(key.h)}, stepped,
                  anticlockwise, Color{1.0f, 1.0f, 1.0f, 1.0f}, SDL_BLENDMODE_NONE);
        std::shared_ptr<const Texture2D> pixels;
        if (renderer.drawsItself()) {
            // The read takes from the current target, so it must come before the target is
            // restored. If it fails, `pixels` stays null and the texture itself is kept.
            SDL_Surface* const read = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (read && SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) == 0)
                pixels = Texture2D::fromSurface(read);
            else
                SDL_FreeSurface(read);
        }
        SDL_SetRenderTarget(sdl, previous);
        if (pixels) {
            SDL_DestroyTexture(picture);
            picture = nullptr;
        } else {
            // Later copies must blend, or the transparent part outside the sweep would overwrite
            // what lies behind.
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        }
        // Evicts by age of creation, not by last use, as a hit does not move its entry. The
        // texture is null for entries that were read back.
        if (pictures_.size() >= kKept) {
            if (pictures_.front().texture) SDL_DestroyTexture(pictures_.front().texture);
            pictures_.erase(pictures_.begin());
        }
        pictures_.push_back({step, picture, std::move(pixels)});
        // Erasing and appending invalidate the earlier iterator.
        found = pictures_.end() - 1;
    }
    const RectF at{left, top, static_cast<float>(key.w), static_cast<float>(key.h)};
    if (found->pixels)
        renderer.drawTexture(*found->pixels, {0, 0, key.w, key.h}, at, 0.0, {}, false, false, tint);
    else
        renderer.copyPicture(found->texture, {0, 0, key.w, key.h}, at, tint);
}

namespace {

void drawSweep(Renderer& renderer, SDL_Renderer* sdl, const Texture2D* texture, const RectI& source, const RectF& target,
               float fraction, bool anticlockwise, Color tint, SDL_BlendMode blend) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction <= 0.0f || target.w <= 0.0f || target.h <= 0.0f) return;
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    const float sweep = fraction * kTurn;
    // The outline of the swept part: the start, every corner passed, the end.
    const float corner = std::atan2(target.w * 0.5f, target.h * 0.5f);
    // Clockwise angles of the corners in rising order: top right, bottom right, bottom left, top
    // left. A square has them at 45, 135, 225 and 315 degrees.
    const float corners[] = {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner, kTurn - corner};
    std::vector<float> angles{0.0f};
    // Half a turn on a square gives 0, 45, 135 and 180 degrees, so three triangles. Without the
    // corners a triangle would cut straight across them.
    for (const float c : corners)
        if (c < sweep) angles.push_back(c);
    angles.push_back(sweep);

    SDL_Texture* sdlTexture = nullptr;
    float texW = 1.0f, texH = 1.0f;
    if (texture) {
        sdlTexture = texture->textureOn(renderer);
        // A texture that is unavailable on this renderer draws nothing, unlike a null `texture`,
        // which fills with the plain tint.
        if (!sdlTexture) return;
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
        texW = static_cast<float>(texture->width());
        texH = static_cast<float>(texture->height());
    }
    const SDL_Color colour{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    // Maps a point of the target to the same relative place in `source`, as a share of the whole
    // texture: source x 32, width 64 in a 128 wide texture runs from u 0.25 to 0.75.
    const auto vertex = [&](SDL_FPoint p) {
        // Clamped: SDL refuses the whole sweep for a coordinate a rounding error past the edge.
        const float u = std::clamp((source.x + (p.x - target.x) / target.w * source.w) / texW, 0.0f, 1.0f);
        const float v = std::clamp((source.y + (p.y - target.y) / target.h * source.h) / texH, 0.0f, 1.0f);
        return SDL_Vertex{p, colour, {u, v}};
    };
    const SDL_FPoint centre{target.x + target.w * 0.5f, target.y + target.h * 0.5f};
    std::vector<SDL_Vertex> triangles;
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        SDL_FPoint a = edgePoint(target, angles[i]);
        SDL_FPoint b = edgePoint(target, angles[i + 1]);
        // Only positions are mirrored, before the texture coordinates are taken from them, so the
        // sweep turns the other way while the image stays unflipped.
        if (anticlockwise) {
            a.x = 2.0f * centre.x - a.x;  // mirrored about the vertical axis
            b.x = 2.0f * centre.x - b.x;
        }
        triangles.push_back(vertex(centre));
        triangles.push_back(vertex(a));
        triangles.push_back(vertex(b));
    }
    // SDL uses the draw blend mode for untextured triangles and the texture's own mode for
    // textured ones, so both are set.
    SDL_SetRenderDrawBlendMode(sdl, blend);
    if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, blend);
    SDL_RenderGeometry(sdl, sdlTexture, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0);
    // The blend mode stays with the texture, which other draws may share; leaving it at no
    // blending would carry over to them.
    if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
}

}  // namespace

}  // namespace engine::ui
