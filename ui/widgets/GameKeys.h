#pragma once

#include <optional>

#include "engine/ui/ControlFocus.h"

namespace engine {
class Input;
}

/// What the keyboard and a game controller do, in one table (GameKeys.cpp), read by the HUD
/// during a run and by the UI manager in the menus.
enum class GameKey {
    jump,        ///< Space, Up or W; south (A). Held: glide.
    rush,        ///< either Shift or R; west (X) or a shoulder
    pause,       ///< P; Start
    press,       ///< Enter; south (A): presses the focused button
    fullscreen,  ///< F11, or Alt with Enter
};

bool keyPressed(const engine::Input& input, GameKey key);
/// Any of the key's keys or buttons went up this step and none is still held.
bool keyReleased(const engine::Input& input, GameKey key);

/// The focus move asked for this step: Tab (Shift: back), the arrows, the D-pad or the left stick.
std::optional<engine::ui::FocusMove> focusMove(const engine::Input& input);
