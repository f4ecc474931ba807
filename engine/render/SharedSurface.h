#pragma once

#include <memory>

struct SDL_Surface;

namespace engine {

/// Pixels held by more than one owner (a texture and the raster cache's writer), freed with
/// the last. Nobody writes into shared pixels.
using SharedSurface = std::shared_ptr<SDL_Surface>;

/// Takes ownership of `surface` (nullptr gives an empty pointer).
SharedSurface shareSurface(SDL_Surface* surface);

}  // namespace engine
