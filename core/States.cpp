/*
 * Names both state enums with string literals that callers need not free; a value outside the
 * enumerators, such as one cast from an integer, falls past the switch and gives "?".
 */
#include "core/States.h"

const char* toString(GameState state) {
    switch (state) {
        case GameState::none: return "none";
        case GameState::intro: return "intro";
        case GameState::play: return "play";
        case GameState::reset: return "reset";
    }
    return "?";
}

const char* toString(PlayerState state) {
    switch (state) {
        case PlayerState::none: return "none";
        case PlayerState::run: return "run";
        case PlayerState::rush: return "rush";
        case PlayerState::jump: return "jump";
        case PlayerState::die: return "die";
    }
    return "?";
}
