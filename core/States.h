#pragma once

#include <cstdint>

/// The game manager's state; only `play` and `reset` are ever published.
enum class GameState : std::int32_t { none = 0, intro = 1, play = 2, reset = 3 };

/// The runner's state.
enum class PlayerState : std::int32_t { none = 0, run = 1, rush = 2, jump = 3, die = 4 };

const char* toString(GameState state);
const char* toString(PlayerState state);
