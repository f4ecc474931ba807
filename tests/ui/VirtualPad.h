#pragma once

#include <SDL.h>

namespace screen_test {

/// A game controller plugged in through SDL's virtual joystick, its buttons in SDL's order.
/// The headless window never has the keyboard's focus, and SDL drops a controller's events
/// while no window of the game has it, unless told not to. Needs SDL's game controllers
/// started (an engine::Input does that).
class VirtualPad {
public:
    VirtualPad()
        : hint_(SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1")),
          index_(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0)),
          stick_(index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr) {}
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return stick_ != nullptr; }
    void set(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0); }
    void unplug() {
        if (stick_) SDL_JoystickClose(stick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        stick_ = nullptr;
        index_ = -1;
    }

private:
    bool hint_;
    int index_;
    SDL_Joystick* stick_;
};

}  // namespace screen_test
