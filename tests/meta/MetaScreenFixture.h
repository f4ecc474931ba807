#pragma once

// The game's real dialog layouts in a headless window of a chosen size, over a store of its
// own, with a game manager, a quest manager and a clock the test sets.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "../PictureFolder.h"
#include "../TempFolder.h"
#include "../ui/LayoutChecks.h"
#include "../ui/ShippedUiManager.h"
#include "../engine/RenderFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/platform/LocalTime.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "app/AppContent.h"
#include "game/GameMng.h"
#include "meta/model/QuestMng.h"
#include "ui/UICfg.h"
#include "ui/UIMng.h"

namespace meta_screen_test {

struct Size {
    int width = 960;
    int height = 540;
};

class MetaScreenFixture {
public:
    explicit MetaScreenFixture(Size size = {})
        : size_(size),
          input(size.width, size.height),
          render(engine::WindowOptions{.width = size.width, .height = size.height, .title = "meta", .headless = true}),
          ui({static_cast<float>(size.width), static_cast<float>(size.height)}) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/runner-test-bus", 1);
        // The source reads now on each call, so a test changes the date by assigning to that
        // member. It captures this, so the destructor has to clear it.
        engine::LocalTime::setSource([this] { return now; });
        store = engine::SettingsStore::open(temp.path());
        // Installed by plain pointer while the fixture keeps ownership. It has to be in place
        // before the managers below look for their records.
        engine::SettingsStore::install(store.get());
        addAppContent(library);
        engine.emplace(engine::EngineOptions{engine::Pacing::Fast, &clock});
        engine->addService(input);
        engine->addService(render);
        ui.install(*engine, &render);

        engine::GameObject& gameObject = engine->scene().createObject("GameMng");
        game = &gameObject.addComponent<GameMng>();
        // Created inactive so that the quest list can be filled in before the component starts;
        // setActive(true) below lets it run with its bases in place.
        engine::GameObject& questObject = engine->scene().createObject("QuestMng", nullptr, false);
        quests = &questObject.addComponent<QuestMng>();
        if (const auto authored = library.loadConfig<QuestCfg>("quest")) quests->bases = authored->bases;
        questObject.setActive(true);

        manager = &addShippedUiManager(engine->scene(), library);
        // Content problems are reported as failures but do not stop the setup, so one run lists
        // them together.
        for (const auto& e : library.errors()) ADD_FAILURE() << e.file << ": " << e.problem;
        // Gives the managers their first frame, so a test starts with them running.
        step();
    }
    ~MetaScreenFixture() {
        // The engine goes first, while the render service, the interface and the store it works
        // with still exist. The store can close after that, and the two global hooks are cleared
        // last so that nothing of this fixture reaches the next test.
        engine->removeService(render);
        engine.reset();
        store.reset();
        engine::SettingsStore::install(nullptr);
        engine::LocalTime::setSource({});
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves only here, by exactly one fixed step for each engine step, so the
            // result does not depend on how fast the machine is.
            clock.advance(engine::Time::kStep);
            engine->step();
        }
    }

    /// Draws a frame, writes it as `name` at this size, and reads it back. The pictures are
    /// kept in the folder RUNNER_PICTURES names, to be looked at; without it they go with the
    /// fixture's own folder.
    std::shared_ptr<engine::Texture2D> picture(const std::string& name) {
        step();
        // The process id keeps test programs that run side by side from overwriting each other in
        // a shared folder; the size does the same for one screen drawn in several windows. Process
        // 4242 drawing "shop" at the default size writes runner-4242-shop-960x540.png.
        const std::filesystem::path file = pictureFolder(temp.path()) /
                                           ("runner-" + std::to_string(::getpid()) + "-" + name + "-" + std::to_string(size_.width) + "x" +
                                            std::to_string(size_.height) + ".png");
        EXPECT_TRUE(render.saveScreenshot(file));
        return engine::Texture2D::decode(render_test::readBytes(file));
    }

    /// Every active text under `root` that says something lies inside the window.
    void expectTextsInside(const engine::GameObject& root, const std::string& screen) {
        int texts = 0;
        for (const engine::ui::Text* text : engine->scene().findAll<engine::ui::Text>()) {
            if (text->text().empty() || !text->gameObject().activeInHierarchy()) continue;
            bool under = false;
            bool listed = false;  // rows of a list are clipped by it
            // Climbs from the text towards the scene root and stops at `root`. That object is
            // still checked for a ScrollList, but a list further up is not, because the loop has
            // ended by then.
            for (const engine::GameObject* o = &text->gameObject(); o && !under; o = o->parent()) {
                under = o == &root;
                listed = listed || o->getComponent<engine::ui::ScrollList>();
            }
            if (!under || listed) continue;
            ++texts;
            const engine::RectF r = text->drawnRect();
            // A text with no width would pass the four edge checks below while showing nothing.
            EXPECT_GT(r.w, 0.0f) << screen << ": " << text->text();
            // One unit of slack on each side: in a 960 wide window a right edge at 961 still
            // passes.
            EXPECT_GE(r.x, -1.0f) << screen << ": " << text->text();
            EXPECT_GE(r.y, -1.0f) << screen << ": " << text->text();
            EXPECT_LE(r.x + r.w, static_cast<float>(size_.width) + 1.0f) << screen << ": " << text->text();
            EXPECT_LE(r.y + r.h, static_cast<float>(size_.height) + 1.0f) << screen << ": " << text->text();
        }
        // Without this count a wrong root or an empty screen would pass with nothing checked.
        EXPECT_GT(texts, 0) << screen;
    }

    /// No text of the screen under `root` leaves its box or runs over a picture it is not
    /// written on, and no banner leaves the window.
    void expectLaidOut(const engine::GameObject& root, const std::string& screen) {
        EXPECT_EQ(layout_check::joined(layout_check::problemsOf(engine->scene(), ui, root, size_.width, size_.height)), "")
            << screen;
    }

    /// `text` is drawn inside its own rectangle: its lines fit as they were broken.
    void expectTextInItsBox(const engine::ui::Text& text, const std::string& screen) {
        const auto box = ui.rectOf(text.gameObject());
        // Ends only this helper, not the calling test, and keeps the empty optional from being
        // read below.
        ASSERT_TRUE(box.has_value()) << screen;
        // The box comes in the interface's own coordinates and is converted to the window's, which
        // drawnRect() already uses.
        const engine::RectF b = ui.screen().toWindow(*box);
        const engine::RectF r = text.drawnRect();
        EXPECT_TRUE(r.x >= b.x - 1.0f && r.y >= b.y - 1.0f && r.x + r.w <= b.x + b.w + 1.0f &&
                    r.y + r.h <= b.y + b.h + 1.0f)
            << screen << ": \"" << text.text() << "\" is wider or taller than its box";
    }

    /// Every active button under `root` outside a list lies wholly inside the window: a close
    /// button half off a narrow screen is hard to hit.
    void expectButtonsInside(const engine::GameObject& root, const std::string& screen) {
        const engine::RectF window{0.0f, 0.0f, static_cast<float>(size_.width), static_cast<float>(size_.height)};
        int buttons = 0;
        for (const engine::ui::Button* button : engine->scene().findAll<engine::ui::Button>()) {
            if (!button->gameObject().activeInHierarchy()) continue;
            bool under = false;
            bool listed = false;
            // The same climb as for the texts: the button must be under `root` with no list
            // between them, `root` included.
            for (const engine::GameObject* o = &button->gameObject(); o && !under; o = o->parent()) {
                under = o == &root;
                listed = listed || o->getComponent<engine::ui::ScrollList>();
            }
            if (!under || listed) continue;
            const auto rect = ui.rectOf(button->gameObject());
            // A button without a rectangle is passed over and not counted, so it cannot satisfy
            // the check at the end.
            if (!rect) continue;
            ++buttons;
            const engine::RectF r = ui.screen().toWindow(*rect);
            EXPECT_TRUE(r.x >= window.x - 1.0f && r.y >= window.y - 1.0f && r.x + r.w <= window.w + 1.0f &&
                        r.y + r.h <= window.h + 1.0f)
                << screen << ": the button " << button->gameObject().name() << " at (" << r.x << ", " << r.y << ") "
                << r.w << " x " << r.h << " leaves the " << size_.width << " x " << size_.height << " window";
        }
        EXPECT_GT(buttons, 0) << screen;
    }

    Size size_;
    // Declared before the store, which keeps its data in this folder, so the folder outlives it.
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store;
    engine::ManualClock clock;
    engine::Input input;
    engine::RenderService render;
    engine::ui::UiSystem ui;
    engine::content::ContentLibrary library{std::filesystem::path(RUNNER_SOURCE_DIR) / "content"};
    // Optional so that the engine can be built in the constructor's body, after the store is
    // installed, and ended by hand in the destructor.
    std::optional<engine::Engine> engine;
    engine::DateTime now{2026, 12, 24, 22, 30, 0};
    // These three belong to objects in the engine's scene and are not valid once the engine is
    // reset.
    GameMng* game = nullptr;
    QuestMng* quests = nullptr;
    UIMng* manager = nullptr;
};

}  // namespace meta_screen_test
