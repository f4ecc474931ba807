/*
 * Ties an SDL surface to a shared count that frees it.
 */
#include "engine/render/SharedSurface.h"

#include <SDL2/SDL.h>

namespace engine {

SharedSurface shareSurface(SDL_Surface* surface) {
    if (!surface) return {};
    return SharedSurface(surface, SDL_FreeSurface);
}

}  // namespace engine
