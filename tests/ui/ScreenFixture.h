/*
 * Runs screens frame by frame with no visible window. The constructor installs the store first,
 * then registers the content, starts the engine on a manual clock and creates the game manager and
 * the UI manager in its scene. From then on a test moves time through step(), and screenshot()
 * draws a frame by the same route and hands back its pixels. The engine refers to the clock and
 * the services held as members here, so they are declared before it and outlive it.
 */
#pragma once

// A headless screen world: a window, input and the UI system, a save store of its own, the
// game's real content (dialog layouts and art), a UI manager listing its dialog layouts, and a
// game manager whose records load on the first frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../TempFolder.h"
#include "ShippedUiManager.h"
#include "../engine/RenderFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "app/AppContent.h"
#include "game/GameMng.h"
#include "ui/UIMng.h"
#include "ui/screens/UIGetItem.h"
#include "ui/screens/UINotify.h"
#include "ui/screens/UITutorial.h"
#include "ui/widgets/JellyButton.h"

namespace screen_test {

inline std::filesystem::path contentRoot() { return std::filesystem::path(RUNNER_SOURCE_DIR) / "content"; }

struct ScreenFixture : ::testing::Test {
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store;
    engine::ManualClock clock;
    engine::Input input{960, 540};
    engine::RenderService render{
        engine::WindowOptions{.width = 960, .height = 540, .title = "screen test", .headless = true}};
    engine::ui::UiSystem ui{{960.0f, 540.0f}};
    engine::content::ContentLibrary library{contentRoot()};
    // Left empty until the constructor body has installed the store and added the content.
    std::optional<engine::Engine> engine;
    UIMng* manager = nullptr;
    GameMng* game = nullptr;

    // The session bus address is replaced before anything else starts, with a path under
    // /nonexistent, so code that reads the variable does not reach the desktop's own bus.
    ScreenFixture() {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/runner-test-bus", 1);
        store = engine::SettingsStore::open(temp.path());
        engine::SettingsStore::install(store.get());
        addAppContent(library);

        engine.emplace(engine::EngineOptions{engine::Pacing::Fast, &clock});
        engine->addService(input);
        engine->addService(render);
        ui.install(*engine, &render);

        // Created inactive and switched on only once its component is attached.
        engine::GameObject& gameObject = engine->scene().createObject("GameMng", nullptr, false);
        game = &gameObject.addComponent<GameMng>();
        gameObject.setActive(true);

        manager = &addShippedUiManager(engine->scene(), library);
        // Each content problem fails the test and names its file, but construction carries on, so
        // all of them are reported together.
        for (const auto& e : library.errors()) ADD_FAILURE() << e.file << ": " << e.problem;
        step();
    }
    // The engine goes before the store, so scene objects that are destroyed with it still have a
    // store behind them.
    ~ScreenFixture() override {
        engine->removeService(render);
        engine.reset();
        store.reset();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the engine runs, so each frame sees exactly one kStep of new
            // time.
            clock.advance(engine::Time::kStep);
            engine->step();
        }
    }
    float timeScale() const { return engine->time().timeScale(); }

    std::shared_ptr<engine::Texture2D> screenshot() {
        step();
        const auto file = temp / ("shot" + std::to_string(++shots) + ".png");
        EXPECT_TRUE(render.saveScreenshot(file));
        return engine::Texture2D::decode(render_test::readBytes(file));
    }

    // Raised before use: the first picture is shot1.png, the next shot2.png, and none overwrites
    // another.
    int shots = 0;
};

}  // namespace screen_test
