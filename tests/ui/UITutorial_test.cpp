#include <gtest/gtest.h>

#include <fstream>

#include "ScreenFixture.h"
#include "core/Eventon.h"

namespace {

using screen_test::ScreenFixture;

void setTimeScale(float scale) { engine::Engine::instance()->time().setTimeScale(scale); }

/// Stands in for the pause dialog: it freezes the game when it opens, its resume lets time run
/// and closes it, and its hide lets time run too (the harshest pause a hint can meet).
struct PauseStandIn : Dialog<PauseStandIn> {
    static void show() { Open(); }
    // Sets the scale to 1 before closing, so a hint that closes the pause must freeze the game
    // again afterwards.
    static void hide() {
        setTimeScale(1.0f);
        Close();
    }
    static void resume() {
        setTimeScale(1.0f);
        Close();
    }

protected:
    void OnEnable() override { setTimeScale(0.0f); }
};

struct Tutorial : ScreenFixture {
    // Declared before the library, whose initializer reads this folder's path.
    TempFolder pauseRoot;
    engine::content::ContentLibrary pauseLibrary{pauseRoot.path()};

    Tutorial() {
        std::filesystem::create_directories(pauseRoot / "templates/ui");
        std::ofstream(pauseRoot / "templates/ui/PauseStandIn.json")
            << R"({"components": [{"type": "Canvas"}, {"type": "PauseStandIn"}]})";
        engine::content::addEngineContent(pauseLibrary);
        // The component type has to be registered before the template that names it is loaded.
        pauseLibrary.components().add<PauseStandIn>("PauseStandIn");
        manager->dialogs.push_back(pauseLibrary.loadTemplate("ui/PauseStandIn"));
        UITutorial::setPauseDialog<PauseStandIn>();
    }

    // Needs an open tutorial, as it goes through Instance(); a panel that does not exist counts as
    // not shown.
    bool shown(const char* panel) const {
        const engine::GameObject* const object = UITutorial::Instance()->gameObject().findChild(panel);
        return object && object->activeSelf();
    }
};

TEST_F(Tutorial, EachHintShowsAloneAndMovesTheFlagOn) {
    struct Case {
        const char* hint;
        const char* flagBefore;
        const char* panel;  // nullptr: no hint shown
        const char* flagAfter;
    };
    // The flag runs jump, rush, hold, done. The last three rows show no panel and must leave the
    // flag as it was: the finished state, an empty hint and an unknown one.
    const Case cases[] = {
        {"jump", "jump", "jump", "rush"}, {"rush", "rush", "rush", "hold"}, {"hold", "hold", "hold", "done"},
        {"done", "done", nullptr, "done"}, {"", "rush", nullptr, "rush"},   {"slide", "hold", nullptr, "hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        game->setTutorial(c.flagBefore);
        UITutorial::show();
        ASSERT_NE(UITutorial::Instance(), nullptr);
        UITutorial::Instance()->enablePanel(c.hint);
        // Looks at all three panels, so a second one left open fails too; with a null panel, all
        // three must be hidden.
        for (const char* panel : {"jump", "rush", "hold"})
            EXPECT_EQ(shown(panel), c.panel && std::string(c.panel) == panel) << panel;
        EXPECT_EQ(game->getTutorial(), c.flagAfter);
        UITutorial::hide();
        step();
        EXPECT_EQ(UITutorial::Instance(), nullptr);
    }
}

TEST_F(Tutorial, AHintOpenedOverThePauseClosesItAndKeepsTheGameFrozen) {
    PauseStandIn::show();
    ASSERT_NE(PauseStandIn::Instance(), nullptr);
    UITutorial::show();
    EXPECT_EQ(timeScale(), 0.0f) << "closing the pause let time run under the hint";
    step(3);
    EXPECT_EQ(PauseStandIn::Instance(), nullptr);
    EXPECT_EQ(timeScale(), 0.0f);

    UITutorial::hide();
    // Time runs again at once, before any step, while the instance is only expected to be gone
    // after the steps below.
    EXPECT_EQ(timeScale(), 1.0f);
    step(3);
    EXPECT_EQ(UITutorial::Instance(), nullptr);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Tutorial, APauseOpenedOverAHintResumesIntoTheFrozenHint) {
    UITutorial::show();
    PauseStandIn::show();
    EXPECT_EQ(timeScale(), 0.0f);
    step();
    PauseStandIn::resume();  // sets 1 and closes, in the middle of a frame's work
    step();
    EXPECT_EQ(timeScale(), 0.0f) << "the hint is still open";
    EXPECT_NE(UITutorial::Instance(), nullptr);
    UITutorial::hide();
    step();
    EXPECT_EQ(timeScale(), 1.0f);

    // A hint closed while the pause is open leaves the game frozen for the pause.
    UITutorial::show();
    PauseStandIn::show();
    // The pause still needs the game frozen, so this hide must not set the scale to 1; only the
    // resume below may.
    UITutorial::hide();
    step(2);
    EXPECT_EQ(timeScale(), 0.0f);
    PauseStandIn::resume();
    step();
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Tutorial, ADeathClosesTheHintAndTheBackKeyLetsTimeRun) {
    UITutorial::show();
    // Sends a harmless state first, to show that it is the death and not just any event that
    // closes the hint.
    Eventon<PlayerState>::Trigger(PlayerState::run);
    step();
    EXPECT_NE(UITutorial::Instance(), nullptr) << "other states are ignored";
    Eventon<PlayerState>::Trigger(PlayerState::die);
    step();
    EXPECT_EQ(UITutorial::Instance(), nullptr);

    UINotify::show();  // the back key reaches the last listed dialog above the first
    UITutorial::show();
    input.injectBack();
    step(2);
    EXPECT_EQ(UITutorial::Instance(), nullptr);
    EXPECT_EQ(timeScale(), 1.0f);
}

}  // namespace
