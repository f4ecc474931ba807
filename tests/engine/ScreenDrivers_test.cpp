#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ScreenDrivers.h"

namespace {

struct LandingCase {
    const char* current;  // the driver SDL started
    const char* asked;    // SDL_VIDEODRIVER
    bool offScreen;
};

// SDL falls back to a driver that shows nothing when no display answers; only a user who asked
// for that driver meant it.
TEST(ScreenDrivers, AWindowThatLandsOnADriverShowingNothingUnaskedIsOffScreen) {
    const LandingCase cases[] = {
        {"x11", "", false},
        {"wayland", "x11,wayland", false},
        {"offscreen", "", true},
        {"dummy", "", true},
        {"offscreen", "x11", true},
        {"offscreen", "offscreen", false},
        {"dummy", "x11,dummy", false},
        {"offscreen", "x11,offscreenx", true},
        {"offscreen", ",offscreen,", false},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " asked '" + c.asked + "'");
        EXPECT_EQ(engine::landedOffScreen(c.current, c.asked), c.offScreen);
    }
}

}  // namespace
