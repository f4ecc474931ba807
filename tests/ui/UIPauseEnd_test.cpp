/*
 * Plays the pause dialog and the end screen inside a real run. Pausing sets the time scale to 0,
 * and the resume button or the back key starts a count-down in real time that sets it back to 1.
 * Restarting, or returning to the intro, puts the game state back to intro and closes the HUD, so
 * a test that wants to play on must show the HUD and trigger play itself. Closed screens disappear
 * one frame later, hence the single steps before the checks for a null instance.
 */
#include <algorithm>
#include <array>
#include <string>

#include "RunScreenFixture.h"
#include "ui/UIEnd.h"
#include "ui/UIPause.h"

namespace {

using run_screen_test::RunScreenFixture;

constexpr int kSecond = 60;  // fast mode: the real clock moves 1/60 s a frame

struct PauseFixture : RunScreenFixture {
    // Pauses by a real tap on the HUD's button, so the button's place on screen and its input path
    // are covered too.
    void openPause() {
        startRun();
        tap(centreOf(UIPlay::Instance()->btnPause->gameObject()));
        ASSERT_NE(UIPause::Instance(), nullptr);
    }
    // Needs an open pause dialog.
    std::string delayShown() const { return UIPause::Instance()->txtDelay->text(); }
};

TEST_F(PauseFixture, FreezesTheGameAndResumesThreeRealSecondsAfterTheButton) {
    openPause();
    UIPause& pause = *UIPause::Instance();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(delayShown(), "");
    EXPECT_TRUE(pause.container->activeSelf());
    // Noted while frozen, to be compared after two and a half seconds of real time.
    const float x = runner()->transform().position().x;
    const float meter = runner()->getMeter();

    tap(centreOf(pause.btnClose->gameObject()));
    EXPECT_EQ(delayShown(), "3");
    EXPECT_FALSE(pause.container->activeSelf());
    // Half a step passes and is then thrown away by the second press: the run resumes 180 frames
    // after that press, 210 after the first.
    frames(kSecond / 2);
    pause.btnClose->click();  // again: the step starts over, nothing is counted twice
    EXPECT_EQ(delayShown(), "3");
    frames(kSecond);
    EXPECT_EQ(delayShown(), "2");
    frames(kSecond);
    EXPECT_EQ(delayShown(), "1");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(runner()->transform().position().x, x) << "the runner stands still while paused";
    EXPECT_FLOAT_EQ(runner()->getMeter(), meter);
    frames(kSecond);
    EXPECT_EQ(timeScale(), 1.0f);
    engine.step();
    EXPECT_EQ(UIPause::Instance(), nullptr);
    frames(5);
    EXPECT_GT(runner()->transform().position().x, x) << "the run goes on";
}

TEST_F(PauseFixture, TheBackKeyResumesAsTheResumeButtonDoes) {
    openPause();
    input.injectBack();
    engine.step();
    ASSERT_NE(UIPause::Instance(), nullptr) << "not closed at once: the count-down runs";
    EXPECT_EQ(delayShown(), "3");
    EXPECT_EQ(timeScale(), 0.0f);
    // 180 frames for the three steps, and one more for the closed dialog to be destroyed.
    frames(3 * kSecond + 1);
    EXPECT_EQ(UIPause::Instance(), nullptr);
    EXPECT_EQ(timeScale(), 1.0f) << "never left frozen";
}

TEST_F(PauseFixture, RestartAndBackToTheIntroBothResetAndStartAgain) {
    openPause();
    // Both buttons are tried from the same state, so each pass ends by starting a run and opening
    // the pause again for the next.
    for (const bool intro : {false, true}) {
        // Fetched anew in each pass, because the dialog of the pass before has been destroyed.
        UIPause& pause = *UIPause::Instance();
        (intro ? pause.btnIntro : pause.btnReset)->click();
        EXPECT_EQ(timeScale(), 1.0f) << intro;
        EXPECT_EQ(manager->getGameState(), GameState::intro) << "a new run waits for its count-down";
        engine.step();
        EXPECT_EQ(UIPause::Instance(), nullptr) << intro;
        EXPECT_EQ(UIPlay::Instance(), nullptr) << "the reset closed the HUD";
        // The intro's count-down ends: the HUD and play, then the pause button again.
        frames(13);
        // Does by hand what the end of the intro's count-down does, without waiting three seconds
        // for it.
        UIPlay::show();
        Eventon<GameState>::Trigger(GameState::play);
        engine.step();
        tap(centreOf(UIPlay::Instance()->btnPause->gameObject()));
        ASSERT_NE(UIPause::Instance(), nullptr);
    }
}

// With ten titles, 5000 draws give about 500 each; the limits are 500 * 3 / 4 = 375 and 500 * 5 /
// 4 = 625. The standard deviation is about 21, so an even draw practically never leaves them.
TEST_F(RunScreenFixture, TheEndTitleIsOneOfTheTenEachAsLikely) {
    startRun();
    UIEnd::show();
    UIEnd& end = *UIEnd::Instance();
    std::array<int, UIEnd::kTitles.size()> drawn{};
    constexpr int kDraws = 5000;
    for (int i = 0; i < kDraws; ++i) {
        end.display();
        const auto it = std::find(UIEnd::kTitles.begin(), UIEnd::kTitles.end(), end.txtTitle->text());
        ASSERT_NE(it, UIEnd::kTitles.end()) << end.txtTitle->text();
        ++drawn[static_cast<std::size_t>(it - UIEnd::kTitles.begin())];
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_GT(drawn[i], kDraws / 10 * 3 / 4) << UIEnd::kTitles[i];
        EXPECT_LT(drawn[i], kDraws / 10 * 5 / 4) << UIEnd::kTitles[i];
    }
    // The first and last titles are compared as literal text, so a change in the wording or order
    // of these two shows up.
    EXPECT_EQ(UIEnd::kTitles[0], "Bị Bắt Rồi Nhé Em :3");
    EXPECT_EQ(UIEnd::kTitles[9], "Khóc Hết Nước Mắt !!!");
}

TEST_F(RunScreenFixture, TheEndOpensAfterTheCatchAndItsButtonStartsANewRun) {
    startRun();
    runner()->setPlayerState(PlayerState::die);
    // Checks the four seconds from both sides: still closed after 235 frames, open after 245.
    frames(4 * kSecond - 5);
    EXPECT_EQ(UIEnd::Instance(), nullptr) << "four seconds after the catch";
    frames(10);
    ASSERT_NE(UIEnd::Instance(), nullptr);
    EXPECT_NE(UIEnd::Instance()->txtTitle->text(), "");
    tap(centreOf(UIEnd::Instance()->btnIntro->gameObject()));
    EXPECT_EQ(manager->getGameState(), GameState::intro);
    engine.step();
    EXPECT_EQ(UIEnd::Instance(), nullptr);
    EXPECT_EQ(UIPlay::Instance(), nullptr);
}

}  // namespace
