#pragma once

// A headless engine with input, a 960 x 540 window and the UI system, and helpers to build
// UI trees, tap and read back what was drawn.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderFixture.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine.addService(input);
        engine.addService(render);
        ui.install(engine, &render);
    }
    ~UiFixture() override { engine.removeService(render); }

    GameObject& makeCanvas(int order, const std::string& name = "canvas") {
        GameObject& object = engine.scene().createObject(name);
        object.addComponent<Canvas>().setSortOrder(order);
        return object;
    }

    /// A child of `parent` centred at `offset` (design units from the parent's centre).
    GameObject& makeBox(GameObject& parent, const std::string& name, Vec2 size, Vec2 offset = {}) {
        GameObject& object = engine.scene().createObject(name, &parent.transform());
        object.addComponent<RectTransform>().setCentred(size, offset);
        return object;
    }

    /// The window pixel of a design point given from the top-left of the 16:9 design screen.
    static Vec2 pixel(Vec2 design) { return design * 0.5f; }

    void press(Vec2 windowPixels, int id = 0) {
        input.injectTouchDown(id, windowPixels);
        engine.step();
    }
    void release(std::optional<Vec2> windowPixels = std::nullopt, int id = 0) {
        input.injectTouchUp(id, windowPixels);
        engine.step();
    }
    void tap(Vec2 windowPixels, int id = 0) {
        press(windowPixels, id);
        release(std::nullopt, id);
    }

    std::shared_ptr<Texture2D> frame() {
        engine.step();
        const auto file = art.path() / ("frame" + std::to_string(++shots_) + ".png");
        EXPECT_TRUE(render.saveScreenshot(file));
        return Texture2D::decode(render_test::readBytes(file));
    }

    render_test::TempDir art;
    Engine engine;
    Input input{960, 540};
    RenderService render{WindowOptions{.width = 960, .height = 540, .title = "ui test", .headless = true}};
    UiSystem ui{{960.0f, 540.0f}};

private:
    int shots_ = 0;
};

}  // namespace ui_test
