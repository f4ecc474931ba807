#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

Uint8 byte(float unit) { return static_cast<Uint8>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool unturned(double degrees) { return std::fmod(degrees, 360.0) == 0.0; }

SDL_FRect sdlRect(const RectF& r) { return {r.x, r.y, r.w, r.h}; }

/// Whether any part of `target`, turned about `centre`, can fall inside the area of `size`.
bool mayShow(const SDL_FRect& target, double degrees, SDL_FPoint centre, Vec2 size) {
    float minX = target.x, maxX = target.x + target.w, minY = target.y, maxY = target.y + target.h;
    if (!unturned(degrees)) {
        // The turned rectangle lies within the circle about the centre through its farthest corner.
        const float cx = target.x + centre.x, cy = target.y + centre.y;
        const float dx = std::max(centre.x, target.w - centre.x), dy = std::max(centre.y, target.h - centre.y);
        const float reach = std::sqrt(dx * dx + dy * dy);
        minX = cx - reach, maxX = cx + reach, minY = cy - reach, maxY = cy + reach;
    }
    return maxX > 0.0f && maxY > 0.0f && minX < size.x && minY < size.y;
}


}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) { refreshOutputSize(); }

void Renderer::refreshOutputSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0)
        output_ = {static_cast<float>(w), static_cast<float>(h)};
}

Renderer::~Renderer() {
    life_.reset();  // textures see the renderer gone before SDL frees their textures
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void Renderer::clear(Color color) {
    refreshOutputSize();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    SDL_RenderClear(renderer_);
    if (record_)
        record_->push_back({Call::Kind::clear, nullptr, {}, {}, 0.0, {}, 0, false, byte(color.r), byte(color.g),
                            byte(color.b), byte(color.a)});
}

void Renderer::fillRect(const RectF& rect, Color color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    const SDL_FRect target{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &target);
    if (record_)
        record_->push_back({Call::Kind::fill, nullptr, {}, rect, 0.0, {}, 0, true, byte(color.r), byte(color.g),
                            byte(color.b), byte(color.a)});
}

bool Renderer::copy(SDL_Texture* texture, const RectI& source, const RectF& target, bool blend, double clockwiseDegrees,
                    Vec2 centre, int flip) {
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    const SDL_FRect dst = sdlRect(target);
    if (record_) {
        Call call{Call::Kind::copy, texture, source, target, clockwiseDegrees, centre, flip, blend};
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
    if (output_.x > 0.0f && !mayShow(sdlRect(dst), 0.0, {}, output_)) return true;
    SDL_SetTextureColorMod(picture, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(picture, byte(tint.a));
    return copy(picture, source, dst, true);
}

bool Renderer::drawTexture(const Texture2D& texture, const RectI& source, const RectF& target,
                           double clockwiseDegrees, Vec2 centre, bool flipX, bool flipY, Color tint) {
    const bool turned = !unturned(clockwiseDegrees);
    const SDL_FRect dst = sdlRect(turned ? target : onPixels(target));
    const SDL_FPoint pivot{centre.x, centre.y};
    if (output_.x > 0.0f && !mayShow(dst, clockwiseDegrees, pivot, output_)) return true;
    SDL_Texture* const uploaded = texture.textureOn(*this);
    if (!uploaded) return false;
    const Uint8 alpha = byte(tint.a);
    SDL_SetTextureColorMod(uploaded, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(uploaded, alpha);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const RectF at{dst.x, dst.y, dst.w, dst.h};
    if (turned || flip != 0) return copy(uploaded, source, at, true, clockwiseDegrees, centre, flip);
    if (dst.h != static_cast<float>(source.h)) return copy(uploaded, source, at, !(texture.opaque() && alpha == 255));
    // Rows map one to one: rows with nothing in them are skipped, rows opaque all across are
    // copied, and only the rest is blended.
    const int from = std::max(source.y, texture.shownRowsFrom());
    const int to = std::min(source.y + source.h, texture.shownRowsTo());
    int opaqueFrom = std::max(from, texture.opaqueRowsFrom());
    int opaqueTo = std::min(to, texture.opaqueRowsFrom() + texture.opaqueRowCount());
    if (alpha != 255 || opaqueTo <= opaqueFrom) opaqueFrom = opaqueTo = to;
    bool drawn = true;
    const auto part = [&](int top, int bottom, bool blend) {
        if (bottom <= top) return;
        const RectI rows{source.x, top, source.w, bottom - top};
        const RectF shown{dst.x, dst.y + static_cast<float>(top - source.y), dst.w, static_cast<float>(bottom - top)};
        drawn = copy(uploaded, rows, shown, blend) && drawn;
    };
    part(from, opaqueFrom, true);
    part(opaqueFrom, opaqueTo, false);
    part(opaqueTo, to, true);
    return drawn;
}

float Renderer::snapEdge(std::unordered_map<long long, std::pair<float, float>>& placed, float edge) const {
    constexpr float kHair = 1.0f / 64.0f;
    const auto bucket = static_cast<long long>(std::floor(edge / kHair));
    for (const long long b : {bucket, bucket - 1, bucket + 1})
        if (const auto it = placed.find(b); it != placed.end() && std::fabs(it->second.first - edge) <= kHair)
            return it->second.second;
    const float pixel = pixelEdge(edge);
    placed.emplace(bucket, std::pair{edge, pixel});
    return pixel;
}

RectF Renderer::onPixels(const RectF& target) {
    const float left = snapEdge(columns_, target.x), top = snapEdge(rows_, target.y);
    float right = snapEdge(columns_, target.x + target.w), bottom = snapEdge(rows_, target.y + target.h);
    if (right <= left) right = left + 1.0f;
    if (bottom <= top) bottom = top + 1.0f;
    return {left, top, right - left, bottom - top};
}

void Renderer::present() {
    SDL_RenderPresent(renderer_);
    columns_.clear();
    rows_.clear();
}

}  // namespace engine
