/*
 * Plays short runs on the run-screen fixture and checks what the HUD shows and which input reaches
 * the runner. The fixture tests call startRun() before they take UIPlay::Instance(), then change
 * the runner or press the screen, let frames pass where an effect needs them, and read back the
 * widgets, the jump count or the time scale. meterText() is checked by itself, without a run.
 */
#include "ui/UIPlay.h"

#include "RunScreenFixture.h"
#include "game/Cfg.h"

namespace {

using run_screen_test::RunScreenFixture;

// 12.5, 13.5 and 2.5 are exact in a float, so they are true ties: rounding half up would give 13,
// 14 and 3 instead of 12, 14 and 2.
TEST(UIPlayMeter, ShowsWholeMetresHalvesToEven) {
    const struct {
        float meter;
        const char* shown;
    } table[] = {{12.5f, "12 mét"}, {13.5f, "14 mét"}, {0.0f, "0 mét"}, {2.5f, "2 mét"}, {99.6f, "100 mét"}};
    for (const auto& row : table) EXPECT_EQ(UIPlay::meterText(row.meter), row.shown) << row.meter;
}

TEST_F(RunScreenFixture, TheHudShowsTheGaugeAndTheRunnersMetres) {
    startRun();
    UIPlay& hud = *UIPlay::Instance();
    Player& runner = *this->runner();
    runner.collect(10);
    engine.step();
    EXPECT_FLOAT_EQ(hud.imgPower->fillAmount(), 0.5f) << "10 of 20 is half full";
    EXPECT_FALSE(hud.power->activeSelf());
    // Raises the total from 10 to 25, which is 1.25 of the 20 needed; the fill has to stop at 1.
    runner.collect(15);
    engine.step();
    EXPECT_FLOAT_EQ(hud.imgPower->fillAmount(), 1.0f) << "25 shows full";
    EXPECT_TRUE(hud.power->activeSelf()) << "the rush is on offer";
    EXPECT_EQ(hud.rush->currentState(), "anim_rush_on");
    frames(30);
    // The runner must have covered some distance first, or a label stuck at its starting text
    // could pass the next check.
    EXPECT_GT(runner.getMeter(), 2.0f);
    EXPECT_EQ(hud.txtMeter->text(), UIPlay::meterText(runner.getMeter()));

    tap(centreOf(hud.btnRush->gameObject()));
    EXPECT_TRUE(runner.IsRush());
    EXPECT_FALSE(hud.power->activeSelf());
    EXPECT_EQ(hud.rush->currentState(), "anim_rush_off");
}

TEST_F(RunScreenFixture, PressesOnThePlayAreaJumpAndPressesOnButtonsDoNot) {
    startRun();
    UIPlay& hud = *UIPlay::Instance();
    Player& runner = *this->runner();
    engine::Rigidbody2D& body = *runner.body;
    const engine::Vec2 playArea{480.0f, 300.0f};
    const engine::Vec2 rushButton = centreOf(hud.btnRush->gameObject());
    // Steps until the body moves downwards, because the glide row needs its press to come in the
    // fall.
    const auto fall = [&] {
        while (body.velocity().y >= 0.0f) engine.step();
    };
    // The rows run in order on one runner, so they build on the jumps and held fingers left by the
    // rows above. Once two jumps are used, a press in the fall keeps the count at 2 and swaps
    // downGravity for jumpGravity. In the last row finger 1 still holds the glide, so lifting the
    // finger that landed on the button must leave jumpGravity in place.
    const struct {
        const char* step;
        std::function<void()> act;
        int jumps;
        float gravity;
    } table[] = {
        {"a press on the rush button", [&] { press(rushButton); }, 0, Cfg::downGravity},
        {"its release", [&] { release(); }, 0, Cfg::downGravity},
        {"a press on the play area jumps", [&] { press(playArea); }, 1, Cfg::downGravity},
        {"its release does nothing", [&] { release(); }, 1, Cfg::downGravity},
        {"Space jumps again", [&] { key("Space", true); }, 2, Cfg::downGravity},
        {"lifting Space", [&] { key("Space", false); }, 2, Cfg::downGravity},
        {"after two jumps a press in the fall glides", [&] { fall(); press(playArea); }, 2, Cfg::jumpGravity},
        {"and its release stops the glide", [&] { release(); }, 2, Cfg::downGravity},
        {"a second finger glides too", [&] { press(playArea, 1); }, 2, Cfg::jumpGravity},
        {"lifting a finger that went down on a button changes nothing",
         [&] { press(rushButton); release(); }, 2, Cfg::jumpGravity},
    };
    for (const auto& row : table) {
        row.act();
        EXPECT_EQ(runner.getJump(), row.jumps) << row.step;
        EXPECT_FLOAT_EQ(body.gravityScale(), row.gravity) << row.step;
    }
}

TEST_F(RunScreenFixture, NoJumpWhileDeadOrRushingAndNoPauseWhileDead) {
    startRun();
    UIPlay& hud = *UIPlay::Instance();
    Player& runner = *this->runner();
    // Fills the gauge to its full 20, so that the click on the rush button takes effect.
    runner.collect(20);
    hud.btnRush->click();
    ASSERT_TRUE(runner.IsRush());
    hud.jump(true);
    EXPECT_EQ(runner.getJump(), 0) << "rushing";
    frames(30);  // the rush ends
    // The rush has to be over by now, or it could be what refuses the jump instead of the death.
    runner.setPlayerState(PlayerState::die);
    hud.jump(true);
    EXPECT_EQ(runner.getJump(), 0) << "dead";
    hud.btnPause->click();
    EXPECT_EQ(UIPause::Instance(), nullptr);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(RunScreenFixture, NoticesAndTheCloudPlayOnRequest) {
    startRun();
    UIPlay& hud = *UIPlay::Instance();
    hud.displayFx("");
    EXPECT_EQ(hud.txtFx->text(), "");
    EXPECT_EQ(hud.fx->currentState(), "anim_fx_idle") << "an empty notice changes nothing";

    manager->collect("magnet", 1, false);
    EXPECT_EQ(hud.txtFx->text(), "Nam Châm");
    EXPECT_EQ(hud.fx->currentState(), "anim_fx_show");
    frames(20);
    EXPECT_GT(hud.txtFx->transform().localScale().x, 0.5f) << "the notice has popped up";
    frames(120);
    EXPECT_FLOAT_EQ(hud.txtFx->transform().localScale().x, 0.0f) << "and gone again";

    hud.enableCloud(true);
    frames(30);
    EXPECT_FLOAT_EQ(hud.cloud->gameObject().getComponent<engine::ui::Image>()->color().a, 1.0f) << "covered";
    hud.enableCloud(false);
    frames(40);
    EXPECT_FLOAT_EQ(hud.cloud->gameObject().getComponent<engine::ui::Image>()->color().a, 0.0f) << "uncovered";
}

TEST_F(RunScreenFixture, ResetClosesTheHud) {
    startRun();
    Eventon<GameState>::Trigger(GameState::reset);
    // The HUD is looked for only after a step, which gives the close time to finish.
    engine.step();
    EXPECT_EQ(UIPlay::Instance(), nullptr);
}

}  // namespace
