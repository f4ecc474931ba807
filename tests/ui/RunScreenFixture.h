#pragma once

#include "app/AppContent.h"

// A run on a headless engine (the game tests' run fixture) with input, a 960 x 540 window, the
// UI system and a UI manager holding the shipped HUD, pause and end layouts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../game/RunFixture.h"
#include "core/Eventon.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/ui/UiSystem.h"
#include "ui/UIEnd.h"
#include "ui/UIMng.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"

namespace run_screen_test {

struct RunScreenFixture : run_test::RunFixture {
    engine::Input input{960, 540};
    engine::RenderService render{
        engine::WindowOptions{.width = 960, .height = 540, .title = "screens", .headless = true}};
    engine::ui::UiSystem ui{{960.0f, 540.0f}};
    engine::content::ContentLibrary screens{RUNNER_SOURCE_DIR "/content"};
    UIMng* uiManager = nullptr;

    RunScreenFixture() {
        engine.addService(input);
        engine.addService(render);
        ui.install(engine, &render);
        addAppContent(screens);
    }
    ~RunScreenFixture() override {
        engine.removeService(render);
        engine.removeService(input);
    }

    /// The dialog layouts the UI manager lists.
    std::vector<std::string> layouts{"ui/UIPlay", "ui/UIPause", "ui/UIEnd"};

    /// The run (built by the run fixture), the UI manager, and a game started: the intro state.
    void openRun() {
        build();
        engine::GameObject& object = engine.scene().createObject("ui", nullptr, false);
        uiManager = &object.addComponent<UIMng>();
        for (const std::string& name : layouts)
            if (auto layout = screens.loadTemplate(name)) uiManager->dialogs.push_back(layout);
        for (const auto& e : screens.errors()) ADD_FAILURE() << e.message();
        object.setActive(true);
        manager->startGame();
        frames(13);  // the run's first course event settles the runner
    }

    /// The run, the UI manager, and `play` with the HUD open.
    void startRun() {
        openRun();
        UIPlay::show();
        Eventon<GameState>::Trigger(GameState::play);
        engine.step();
    }

    float timeScale() const { return engine.time().timeScale(); }

    /// The window pixel at the centre of a UI object.
    engine::Vec2 centreOf(const engine::GameObject& object) const {
        const engine::ui::UiRect r = *ui.rectOf(object);
        return ui.screen().toWindow(engine::Vec2{r.x + r.w / 2.0f, r.y + r.h / 2.0f});
    }
    void press(engine::Vec2 windowPixels, int id = 0) {
        input.injectTouchDown(id, windowPixels);
        engine.step();
    }
    void release(int id = 0) {
        input.injectTouchUp(id);
        engine.step();
    }
    void tap(engine::Vec2 windowPixels) {
        press(windowPixels);
        release();
    }
    void key(const char* name, bool down) {
        input.injectKey(name, down);
        engine.step();
    }
};

}  // namespace run_screen_test
