/*
 * Drives Input with a virtual SDL controller and checks what each poll reports for its buttons and
 * left stick. A table of actions runs in order on one pad, so every row starts from the state the
 * previous one left. After the table, the same pad tests the back key and then unplugging, with
 * the D-pad's right still held.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"

using namespace engine;

namespace {

/// A controller's button and the left stick through SDL's own events (its virtual joystick),
/// step by step: what each step sees of the south button and of "right".
TEST(InputPads, ButtonsAndTheStickReachEachStepOnceAndTheEastButtonIsTheBackKey) {
    Input input(960, 540);
    const int index =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* const stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    // The first poll lets Input find the newly attached pad.
    input.pollInput();
    ASSERT_EQ(input.padCount(), 1);

    struct Step {
        const char* name;
        void (*act)(SDL_Joystick*);
        std::string seen;  // south: P pressed, H held, R released, - nothing; then right the same
    };
    const Step steps[] = {
        {"A down and up before a step", [](SDL_Joystick* j) {
             SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
             // Makes SDL register the press before the release overwrites it; without this update
             // the button would appear never to have moved.
             SDL_JoystickUpdate();
             SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
         }, "P-"},
        {"its release comes a step later", [](SDL_Joystick*) {}, "R-"},
        {"the stick leans right", [](SDL_Joystick* j) { SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 30000); }, "-P"},
        {"the D-pad's right too, the stick still leaning",
         [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1); }, "-P"},
        {"the stick comes back: the D-pad still holds right",
         [](SDL_Joystick* j) { SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 0); }, "-H"},
        {"nothing new", [](SDL_Joystick*) {}, "-H"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(stick);
        input.pollInput();
        const auto seen = [&](PadButton b) {
            // Pressed is tested before released and held, so a press and release within one poll
            // reads P, and R only on the next.
            return std::string(input.padPressed(b) ? "P" : input.padReleased(b) ? "R" : input.padDown(b) ? "H" : "-");
        };
        // Two sources feed "right": the D-pad's press reads P again although the stick already
        // held it, and letting the stick go gives H, not R.
        EXPECT_EQ(seen(PadButton::south) + seen(PadButton::right), s.seen);
        EXPECT_FALSE(input.backPressed());
    }
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    input.pollInput();
    EXPECT_TRUE(input.backPressed()) << "B is the back key";

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    // Input learns of the detachment in this poll, which also has to let go of the held right.
    input.pollInput();
    EXPECT_TRUE(input.padUnplugged());
    EXPECT_EQ(input.padCount(), 0);
    EXPECT_FALSE(input.padDown(PadButton::right)) << "what it held went up with it";
}

}  // namespace
