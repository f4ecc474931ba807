// Looking away from a run pauses it, and the run's keys do what the HUD's buttons do.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "RunScreenFixture.h"
#include "VirtualPad.h"
#include "game/Player.h"
#include "ui/UIPause.h"

namespace {

using run_screen_test::RunScreenFixture;

constexpr int kSecond = 60;  // fast mode: the real clock moves 1/60 s a frame

struct LookAway : RunScreenFixture {
    std::optional<screen_test::VirtualPad> pad;

    bool pausePanelShown() const {
        const UIPause* const pause = UIPause::Instance();
        return pause && pause->gameObject().activeInHierarchy() && pause->container->activeSelf();
    }
};

/// One run of a table's case (the table's test makes one engine at a time, as the fixture does).
struct OneRun final : LookAway {
    void TestBody() override {}
};

TEST(LookAwayCases, LosingTheWindowOrTheControllerPausesTheRunOnlyWhereThePauseButtonWould) {
    struct Case {
        const char* name;
        std::function<void(LookAway&)> before;  // what stands when the player looks away
        std::function<void(LookAway&)> lookAway;
        bool pauses;
    };
    const auto focusLost = [](LookAway& f) {
        f.input.injectSentAway();
        f.engine.step();
    };
    const auto nothing = [](LookAway&) {};
    const Case cases[] = {
        {"the window loses the focus", nothing, focusLost, true},
        {"a controller is unplugged",
         [](LookAway& f) {
             f.pad.emplace();
             f.engine.step();
             ASSERT_EQ(f.input.padCount(), 1);
         },
         [](LookAway& f) {
             f.pad->unplug();
             f.engine.step();
         },
         true},
        {"the runner is dead", [](LookAway& f) { f.runner()->setPlayerState(PlayerState::die); }, focusLost, false},
        {"a hint holds the run", [](LookAway& f) { f.manager->holdRun(Freeze::tutorial, true); }, focusLost, false},
        {"the end screen holds the run", [](LookAway& f) { f.manager->holdRun(Freeze::end, true); }, focusLost, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneRun fixture;
        fixture.startRun();
        c.before(fixture);
        fixture.engine.step();
        ASSERT_EQ(UIPause::Instance(), nullptr);
        c.lookAway(fixture);
        fixture.engine.step();
        EXPECT_EQ(fixture.pausePanelShown(), c.pauses);
        EXPECT_EQ(fixture.timeScale(), c.pauses ? 0.0f : 1.0f);
    }
}

TEST_F(LookAway, LookingAwayDuringTheCountDownStopsItAndShowsThePanelAgain) {
    startRun();
    input.injectKey("P", true);
    engine.step();
    input.injectKey("P", false);
    engine.step();
    ASSERT_TRUE(pausePanelShown()) << "P pauses as the pause button does";
    UIPause& pause = *UIPause::Instance();
    pause.btnClose->click();
    frames(kSecond + 1);
    EXPECT_EQ(pause.txtDelay->text(), "2");
    input.injectSentAway();
    engine.step();
    EXPECT_TRUE(pausePanelShown());
    EXPECT_EQ(pause.txtDelay->text(), "");
    frames(4 * kSecond);
    EXPECT_TRUE(pausePanelShown()) << "the count-down stopped";
    EXPECT_EQ(timeScale(), 0.0f);
    // Back, the player resumes and gets the whole count-down.
    pause.btnClose->click();
    EXPECT_EQ(pause.txtDelay->text(), "3");
    frames(3 * kSecond + 2);
    EXPECT_EQ(UIPause::Instance(), nullptr);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(LookAway, TheRunsKeysJumpRushAndPauseAndEscapeLeavesTheHudAlone) {
    startRun();
    frames(30);
    Player& runner = *this->runner();
    // Escape with only the HUD open does nothing.
    key("Escape", true);
    key("Escape", false);
    EXPECT_EQ(UIPause::Instance(), nullptr);
    EXPECT_EQ(uiManager->openDialogClasses(), std::vector<std::string>{"UIPlay"});
    // W jumps, as Space does; the controller's south button too.
    const int jumps = runner.getJump();
    key("W", true);
    key("W", false);
    EXPECT_EQ(runner.getJump(), jumps + 1);
    pad.emplace();
    engine.step();
    pad->set(SDL_CONTROLLER_BUTTON_A, true);
    engine.step();
    pad->set(SDL_CONTROLLER_BUTTON_A, false);
    engine.step();
    EXPECT_EQ(runner.getJump(), jumps + 2);
    // With the gauge full, R rushes as the rush button does.
    runner.collect(20);
    key("R", true);
    key("R", false);
    EXPECT_TRUE(runner.IsRush());
    // Start pauses.
    frames(kSecond);
    pad->set(SDL_CONTROLLER_BUTTON_START, true);
    engine.step();
    pad->set(SDL_CONTROLLER_BUTTON_START, false);
    engine.step();
    EXPECT_TRUE(pausePanelShown());
}

}  // namespace
