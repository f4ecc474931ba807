#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

Uint8 byte(float unit) { return static_cast<Uint8>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {}

Renderer::~Renderer() {
    life_.reset();  // textures see the renderer gone before SDL frees their textures
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void Renderer::clear(Color color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    SDL_RenderClear(renderer_);
}

void Renderer::fillRect(const RectF& rect, Color color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    const SDL_FRect target{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &target);
}

bool Renderer::drawTexture(const Texture2D& texture, const RectI& source, const RectF& target,
                           double clockwiseDegrees, Vec2 centre, bool flipX, bool flipY, Color tint) {
    SDL_Texture* const uploaded = texture.textureOn(*this);
    if (!uploaded) return false;
    SDL_SetTextureColorMod(uploaded, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(uploaded, byte(tint.a));
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    const SDL_FRect dst{target.x, target.y, target.w, target.h};
    const SDL_FPoint pivot{centre.x, centre.y};
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    return SDL_RenderCopyExF(renderer_, uploaded, &src, &dst, clockwiseDegrees, &pivot,
                             static_cast<SDL_RendererFlip>(flip)) == 0;
}

void Renderer::present() { SDL_RenderPresent(renderer_); }

}  // namespace engine
