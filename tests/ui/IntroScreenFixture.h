/*
 * Joins input, rendering and UI to one engine, adds the shipped UI manager and reports each
 * content error as a test failure. Tests move time with steps() and look at the result through
 * frame(), which runs one more step, saves a screenshot and decodes it into a texture.
 */
#pragma once

#include "app/AppContent.h"

// A headless engine with a 960 x 540 window, the UI system and a UI manager that takes its
// dialog templates from the shipped content, for testing the game's screens as authored.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiSystem.h"
#include "../PictureFolder.h"
#include "../TempFolder.h"
#include "ShippedUiManager.h"
#include "ui/UICfg.h"
#include "ui/UIIntro.h"
#include "ui/UIMng.h"
#include "ui/UISplash.h"

namespace intro_screen_test {

class IntroScreenFixture : public ::testing::Test {
protected:
    IntroScreenFixture() {
        addAppContent(library);
        engine.addService(input);
        engine.addService(render);
        ui.install(engine, &render);

        manager = &addShippedUiManager(engine.scene(), library);
        // A non-fatal failure, so one run lists all the broken files; gtest's fatal assertions
        // cannot be used in a constructor.
        for (const auto& e : library.errors()) ADD_FAILURE() << e.file << ": " << e.problem;
    }
    // Runs before any member is destroyed, so the engine and the renderer are both still alive
    // here.
    ~IntroScreenFixture() override { engine.removeService(render); }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.step();
    }

    /// Draws a frame and reads it back.
    std::shared_ptr<engine::Texture2D> frame(const std::string& name) {
        engine.step();
        const std::filesystem::path file = pictureFolder(pictures.path()) /
                                           ("runner-intro-" + std::to_string(::getpid()) + "-" + name + ".png");
        EXPECT_TRUE(render.saveScreenshot(file));
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return engine::Texture2D::decode(bytes);
    }

    TempFolder pictures;
    engine::content::ContentLibrary library{std::filesystem::path(RUNNER_SOURCE_DIR) / "content"};
    engine::Input input{960, 540};
    engine::RenderService render{engine::WindowOptions{.width = 960, .height = 540, .title = "screens", .headless = true}};
    engine::ui::UiSystem ui{{960.0f, 540.0f}};
    // Declared after the services it is given, so it is destroyed before them and they stay valid
    // for its whole life.
    engine::Engine engine;
    UIMng* manager = nullptr;
};

}  // namespace intro_screen_test
