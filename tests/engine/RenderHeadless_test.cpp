#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/RenderService.h"

namespace {

std::optional<std::string> variable(const char* name) {
    const char* const value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The audio device's thread reads the environment while the window opens: adding a variable
// there would move the environment under that thread's feet (it crashed one start in a few hundred).
TEST(HeadlessWindow, OpensOffscreenWhileAudioPlaysAndLeavesTheEnvironmentAlone) {
    const engine::AudioDevice audio(engine::test::headlessAudio());
    char** const environmentBefore = environ;
    const std::optional<std::string> videoBefore = variable("SDL_VIDEODRIVER");
    const std::optional<std::string> audioBefore = variable("SDL_AUDIODRIVER");

    for (int opening = 0; opening < 2; ++opening) {
        const engine::RenderService render{engine::WindowOptions{.width = 320, .height = 180, .title = "test", .headless = true}};
        ASSERT_TRUE(render.isOpen()) << "opening " << opening;
        ASSERT_NE(SDL_GetCurrentVideoDriver(), nullptr);
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen") << "opening " << opening;
    }

    EXPECT_EQ(environ, environmentBefore);
    EXPECT_EQ(variable("SDL_VIDEODRIVER"), videoBefore);
    EXPECT_EQ(variable("SDL_AUDIODRIVER"), audioBefore);
}

}  // namespace
