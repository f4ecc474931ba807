/*
 * Runs scrolling scenery and timed effects frame by frame inside a played run and checks where
 * objects stand and whether they are still active. Each test first calls `start`, which builds the
 * run, brings it to play and takes the runner's body out of the physics. The objects under test
 * are then made in the scene or handed out by the pool. Expected positions and frame counts follow
 * from a speed per frame and 60 frames a second.
 */
#include "RunFixture.h"

namespace {

using run_test::RunFixture;

struct ScrollingFixture : RunFixture {
    void start() {
        build();
        manager->startGame();
        frames(13);
        Eventon<GameState>::Trigger(GameState::play);
        // Without simulation neither gravity nor contacts move the runner while frames pass, so
        // the tests can place it through its transform.
        runner()->body->setSimulated(false);
    }
};

TEST_F(ScrollingFixture, ThemeLayerWrapsAndDriftingObjectJumpsBack) {
    start();
    engine::GameObject& theme = engine.scene().createObject("theme");
    engine::GameObject& band = engine.scene().createObject("band", &theme.transform());
    // One frame at 0.1 takes the band to -19.15, and two spacings of 19.2 add 38.4, which gives
    // 19.25. The y and z values differ from zero so that a wrap touching more than x would show.
    band.transform().setLocalPosition({-19.05f, 1.0f, 2.0f});
    theme.addComponent<ThemeParallax>().layers = {ThemeLayer{engine::Ref<engine::Transform>(band.transform()), 0.1f}};
    frames(1);
    // -19.15 is past the wrap: two spacings on, one spacing ahead of its copy at 0.05.
    EXPECT_NEAR(band.transform().localPosition().x, 19.25f, 1e-4f);
    EXPECT_EQ(band.transform().localPosition().y, 1.0f);
    EXPECT_EQ(band.transform().localPosition().z, 2.0f);

    // Made inactive so that the speed is set before the component first becomes active.
    engine::GameObject& drifter = engine.scene().createObject("drifter", nullptr, false);
    Parallax& parallax = drifter.addComponent<Parallax>();
    parallax.speed = 0.1f;
    drifter.setActive(true);
    int n = 0;
    // The drift runs to the left, so the first rise of x is the jump back. At 0.1 a frame -19.1
    // takes 191 frames; the limit of 400 ends the loop if no jump comes, and the count check then
    // fails.
    for (float last = 0.0f; n < 400;) {
        frames(1);
        ++n;
        const float now = drifter.transform().localPosition().x;
        if (now > last) break;  // it jumped back
        last = now;
    }
    EXPECT_NEAR(n, 191, 2) << "back at its start on the frame its x reaches -19.1";
    EXPECT_FLOAT_EQ(drifter.transform().localPosition().x, 0.0f);
}

TEST_F(ScrollingFixture, NothingScrollsWhileTheRunnerIsDead) {
    start();
    engine::GameObject& drifter = engine.scene().createObject("drifter");
    // If it did scroll, five frames at this speed would leave it at -0.5.
    drifter.addComponent<Parallax>().speed = 0.1f;
    runner()->setPlayerState(PlayerState::die);
    frames(5);
    EXPECT_FLOAT_EQ(drifter.transform().localPosition().x, 0.0f);
}

TEST_F(ScrollingFixture, DriftingObjectWaitsForTheRunnerWithinItsDistance) {
    start();
    engine::GameObject& drifter = engine.scene().createObject("drifter", nullptr, false);
    Parallax& parallax = drifter.addComponent<Parallax>();
    parallax.speed = 0.1f;
    parallax.distance = 6.0f;
    const engine::Vec3 at = runner()->transform().position();
    // Half a unit beyond the distance of 6. Even after the runner's 0.12 the gap is still 6.38.
    drifter.transform().setPosition({at.x + 6.5f, at.y, 0.0f});
    drifter.setActive(true);
    const float x = drifter.transform().position().x;
    manager->cfg.mdlCfg.reset();
    runner()->transform().setPosition({at.x, at.y, 0.0f});
    engine.step();  // the runner moves 0.12 closer first, in this frame's late update
    EXPECT_FLOAT_EQ(drifter.transform().position().x, x) << "6.5 units away: it stays";
    runner()->transform().setPosition({x - 5.9f, at.y, 0.0f});
    engine.step();
    EXPECT_LT(drifter.transform().position().x, x) << "within 6: it moves";
}

TEST_F(ScrollingFixture, EffectsExpireAfterTheirDurationAndLoopsOnlyOnReset) {
    write("fx_hit", R"({"components": [{"type": "Fx", "duration": 1.5}]})");
    write("fx_loop", R"({"components": [{"type": "Fx", "duration": 0.1, "isLoop": true}]})");
    start();
    Pool& pool = *Singleton<Pool>::Ins();
    engine::GameObject& hit = *pool.GetMember({0, 0, 0}, "fx_hit", true);
    engine::GameObject& loop = *pool.GetMember({0, 0, 0}, "fx_loop", true);
    // 1.5 seconds are 90 frames: after 89 the effect is still active, and the next frame ends it.
    frames(89);
    EXPECT_TRUE(hit.activeSelf());
    frames(1);
    EXPECT_FALSE(hit.activeSelf()) << "1.5 s after it was handed out";
    // By now 290 frames have passed, far more than the 6 that a duration of 0.1 seconds would
    // allow, so the loop flag is what keeps this one active.
    frames(200);
    EXPECT_TRUE(loop.activeSelf());
    // No frame runs between the trigger and the check: the effect is switched off during the event
    // itself.
    Eventon<GameState>::Trigger(GameState::reset);
    EXPECT_FALSE(loop.activeSelf());
}

}  // namespace
