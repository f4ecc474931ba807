/*
 * Checks how the things around the runner act on it during a run: the chaser, the magnet, the
 * ground and deadly objects. Extra templates are written before start(), because that is when the
 * pool loads them; afterwards tests place pooled objects near the runner and step frames. Stumbles
 * are simulated by publishing the collision event, and several tests switch bodies off so that
 * gravity and contacts do not disturb the distances measured.
 */
#include "RunFixture.h"

namespace {

using run_test::RunFixture;

struct RunObjectsFixture : RunFixture {
    void start() {
        build();
        manager->startGame();
        frames(13);
        Eventon<GameState>::Trigger(GameState::play);
    }
    // Usable after start(); the singleton is dereferenced without a check.
    MrDeadline& chaser() { return *Singleton<MrDeadline>::Ins(); }
    void stumble() { Eventon<PlatEvent::Collision>::Trigger(PlatEvent::Collision{}); }
};

TEST_F(RunObjectsFixture, ChaserDistanceShrinksWithStumblesAndGrowsBack) {
    start();
    MrDeadline& c = chaser();
    EXPECT_FLOAT_EQ(c.getMaxDistance(), 8.0f);
    // The 5 is the template's normalDistance, below the maximum of 8.
    EXPECT_FLOAT_EQ(c.getCurrentDistance(), 5.0f);
    // Each stumble takes one unit off until the distance reaches 1, where the fifth leaves it.
    const float after[] = {4.0f, 3.0f, 2.0f, 1.0f, 1.0f};
    for (const float expected : after) {
        stumble();
        EXPECT_FLOAT_EQ(c.getCurrentDistance(), expected);
    }
    // chaseDuration 3: 150 frames of stay-close time, then one unit per 50 frames.
    frames(149);
    EXPECT_FLOAT_EQ(c.getCurrentDistance(), 1.0f);
    // One frame ends the stay-close time and 50 add a unit: 1 + 1 = 2. Growth is 0.02 a frame, so
    // the tolerance allows for about one frame either way.
    frames(51);
    EXPECT_NEAR(c.getCurrentDistance(), 2.0f, 0.03f);
    // The remaining 6 units need some 300 frames; 400 also shows that growth stops at the maximum.
    frames(400);
    EXPECT_FLOAT_EQ(c.getCurrentDistance(), 8.0f) << "back at the maximum";

    // Four calls against a starting chaseDuration of 3, to reach the lower limit.
    c.onBack();
    c.onBack();
    c.onBack();
    c.onBack();
    EXPECT_FLOAT_EQ(c.chaseDuration, 0.0f) << "punches never take it below 0";
    stumble();
    frames(2);
    EXPECT_GT(c.getCurrentDistance(), 7.0f - 0.0001f) << "without stay-close time it grows back at once";
}

TEST_F(RunObjectsFixture, ChaserClosesAtTwiceTheRunnerSpeedAndRushPushesItBack) {
    start();
    MrDeadline& c = chaser();
    runner()->body->setSimulated(false);
    c.body->setSimulated(false);
    // 30 units is far beyond the maximum distance of 8, so the chaser has a gap to close.
    c.transform().setPosition({runner()->transform().position().x - 30.0f, 0.0f, 0.0f});
    const float before = c.transform().position().x;
    const float runnerBefore = runner()->transform().position().x;
    frames(1);
    // 0.24 is twice the runner's 0.12 for the same frame.
    EXPECT_NEAR(c.transform().position().x - before, 0.24f, 1e-4f);
    EXPECT_NEAR(runner()->transform().position().x - runnerBefore, 0.12f, 1e-4f);
    EXPECT_FALSE(c.IsRun()) << "far behind, its body is not simulated";
    // Brings the distance below the maximum, so that the jump back to it can be seen; the 20
    // points pay for the rush.
    stumble();
    runner()->collect(20);
    runner()->setPlayerState(PlayerState::rush);
    EXPECT_FLOAT_EQ(c.getCurrentDistance(), c.getMaxDistance());
}

TEST_F(RunObjectsFixture, DeadRunnerIsStruckOnceWithinTwoUnits) {
    struct Hits {
        int count = 0;
        void on(MrDeadlineHitEvent) { ++count; }
    } hits;
    Eventon<MrDeadlineHitEvent>::subscribe(Eventon<MrDeadlineHitEvent>::Delegate::of<&Hits::on>(&hits));
    start();
    MrDeadline& c = chaser();
    runner()->body->setSimulated(false);
    c.body->setSimulated(false);
    runner()->setPlayerState(PlayerState::die);
    const engine::Vec3 at = runner()->transform().position();
    // 2.5 units is outside the reach of 2 and 1.9 inside it. The dead runner stays put, so the
    // saved position remains valid.
    c.transform().setPosition({at.x - 2.5f, at.y, 0.0f});
    frames(10);
    EXPECT_EQ(hits.count, 0);
    c.transform().setPosition({at.x - 1.9f, at.y, 0.0f});
    // In range for ten frames, yet the event comes once.
    frames(10);
    EXPECT_EQ(hits.count, 1);
    EXPECT_TRUE(c.IsHit());
    // The listener is a local, so it must leave the channel before the test returns. The checks
    // above use EXPECT, which lets a failed test still get here.
    Eventon<MrDeadlineHitEvent>::unsubscribe(Eventon<MrDeadlineHitEvent>::Delegate::of<&Hits::on>(&hits));
}

TEST_F(RunObjectsFixture, MagnetDrawsAnItemTwelveUnitsAwayInAboutTenFrames) {
    write("coin", R"({"layer": 8, "components": [{"type": "SpriteRenderer"},
        {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true},
        {"type": "Item", "sprRenderer": ".", "box": ".", "item": "coin", "number": 5}]})");
    start();
    Player& p = *runner();
    p.body->setGravityScale(0.0f);  // hover: no ground here
    p.body->setVelocity({0.0f, 0.0f});
    Pool& pool = *Singleton<Pool>::Ins();
    engine::GameObject& coin = *pool.GetMember(p.transform().position() + engine::Vec3{12.0f, 0.0f, 0.0f}, "coin", true);
    const int coins = manager->getItem("coin");
    manager->collect("magnet", 1, false);
    int n = 0;
    // Zero alpha marks the coin as taken. The limit of 30 ends the loop if the magnet never brings
    // it in.
    while (coin.getComponent<engine::SpriteRenderer>()->color().a > 0.0f && n < 30) {
        frames(1);
        ++n;
    }
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 11);
    EXPECT_EQ(manager->getItem("coin") - coins, 5) << "the wallet gets the item's number";
    EXPECT_FLOAT_EQ(p.getPower(), 1.0f) << "but the gauge one point";
}

TEST_F(RunObjectsFixture, RunSensorGroundsTheRunnerAndTrapSensorKillsUnlessRushing) {
    write("ground", R"({"components": [{"type": "BoxCollider2D", "size": [4, 1]}, {"type": "Plat", "box": "."}]})");
    write("fx_shield", R"({"components": [{"type": "Fx", "duration": 1}]})");
    write("spike", R"({"layer": 7, "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5], "isTrigger": true}]})");
    start();
    Player& p = *runner();
    Pool& pool = *Singleton<Pool>::Ins();
    // The ground's top just below the runner's feet; short, so that the chaser behind does not
    // land on it (it smashes every platform it touches).
    pool.GetMember({p.transform().position().x, p.transform().position().y - 1.35f, 0.0f}, "ground", true);
    // Sets the count to 1, so that the 0 after landing shows a reset.
    p.setPlayerState(PlayerState::jump);
    ASSERT_EQ(p.getJump(), 1);
    frames(60);
    EXPECT_EQ(p.getJump(), 0) << "landing on layer 0 sets run";
    EXPECT_FALSE(p.IsDie());

    p.collect(20);
    p.setPlayerState(PlayerState::rush);
    // The offset of 0.3 keeps the spike within the 0.9 by 1.7 trap sensor.
    pool.GetMember(p.transform().position() + engine::Vec3{0.3f, 0.3f, 0.0f}, "spike", true);
    frames(1);
    EXPECT_FALSE(p.IsDie()) << "a rush goes through deadly things";
    frames(30);  // the rush ends and its shield follows
    // Asserted because the next spike proves nothing unless the shield is up.
    ASSERT_TRUE(p.isShield());
    pool.GetMember(p.transform().position(), "spike", true);
    frames(2);
    EXPECT_FALSE(p.IsDie()) << "the shield keeps it alive";
    // By now 93 frames have passed since the rush began, more than its 24 and the shield's 60
    // together.
    frames(60);  // the shield's second runs out
    EXPECT_FALSE(p.isShield());
    // A new spike is placed on the runner, which has moved on from the earlier ones.
    pool.GetMember(p.transform().position(), "spike", true);
    frames(2);
    EXPECT_TRUE(p.IsDie()) << "a deadly thing on layer 7 kills a runner without rush or shield";
}

}  // namespace
