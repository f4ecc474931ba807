#pragma once

#include <string_view>

namespace engine {

/// Whether SDL's video driver `driver` shows nothing on any screen (its windows live in memory).
bool showsNoScreen(std::string_view driver);

/// Whether a window asked for on a screen landed on a driver that shows nothing without the
/// user naming it in `asked` (SDL_VIDEODRIVER: one name or a comma-separated list, may be
/// empty): SDL falls back to such a driver when no display can be reached, and the game would
/// then run unseen.
bool landedOffScreen(std::string_view current, std::string_view asked);

}  // namespace engine
