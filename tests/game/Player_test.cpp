/*
 * Checks the runner's state machine, speed, metres, magnet and camera on the run that RunFixture
 * builds. start() brings the game to the play state; the tests then push states into the player
 * directly or through Eventon<PlayerState> and step frames to let time-based effects run out. The
 * order of steps within a test counts, because power, jump count and metres carry over from one
 * step to the next.
 */
#include "game/Player.h"

#include "RunFixture.h"
#include "game/Meter.h"

namespace {

using run_test::RunFixture;

struct PlayerFixture : RunFixture {
    // build() must come first because it creates the manager. The 13 frames lie between
    // startGame() and the play event, and tests use runner() after this sequence.
    void start() {
        build();
        manager->startGame();
        frames(13);
        Eventon<GameState>::Trigger(GameState::play);
    }
};

TEST(Meter, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        float meter;
        int saved;
    } table[] = {{100.5f, 100}, {101.5f, 102}, {100.4f, 100}, {523.7f, 524}, {0.0f, 0}};
    // Both .5 inputs are exact in float, so they are true ties: 100.5 goes down to 100 while 101.5
    // goes up to 102. Rounding halves up would give 101 for the first.
    for (const auto& row : table) EXPECT_EQ(roundMeter(row.meter), row.saved) << row.meter;
}

TEST_F(PlayerFixture, StateMachineTable) {
    start();
    Player& p = *runner();
    const struct {
        const char* step;
        void (*act)(Player&, GameMng&);
        int jump;
        bool rush;
        float power;
    } table[] = {
        {"first jump", [](Player& r, GameMng&) { r.setPlayerState(PlayerState::jump); }, 1, false, 0},
        {"second jump", [](Player& r, GameMng&) { r.setPlayerState(PlayerState::jump); }, 2, false, 0},
        {"third jump, accepted at 2", [](Player& r, GameMng&) { r.setPlayerState(PlayerState::jump); }, 3, false, 0},
        {"fourth jump, refused at 3", [](Player& r, GameMng&) { r.setPlayerState(PlayerState::jump); }, 3, false, 0},
        {"run resets the count", [](Player& r, GameMng&) { r.setPlayerState(PlayerState::run); }, 0, false, 0},
        {"rush at 19 is refused", [](Player& r, GameMng&) { r.collect(19); r.setPlayerState(PlayerState::rush); }, 0, false, 19},
        {"rush at 20 is accepted and empties the gauge",
         [](Player& r, GameMng&) { r.collect(1); r.setPlayerState(PlayerState::rush); }, 0, true, 0},
        {"a second rush during it is refused",
         [](Player& r, GameMng&) { r.collect(25); r.setPlayerState(PlayerState::rush); }, 0, true, 25},
    };
    // One runner goes through the rows in order. The gauge shows it: 19 is refused and kept, 1
    // more makes 20, the accepted rush empties it, and the next 25 stay because the refusal comes
    // from the running rush, not from lack of power.
    for (const auto& row : table) {
        row.act(p, *manager);
        EXPECT_EQ(p.getJump(), row.jump) << row.step;
        EXPECT_EQ(p.IsRush(), row.rush) << row.step;
        EXPECT_FLOAT_EQ(p.getPower(), row.power) << row.step;
    }
    EXPECT_FLOAT_EQ(p.getSpeed(), Cfg::rushSpeed);
    frames(25);  // 0.4 s of real time
    EXPECT_FALSE(p.IsRush());
    EXPECT_FLOAT_EQ(p.getSpeed(), Cfg::runSpeed);
}

TEST_F(PlayerFixture, StuckIgnoresJumpAndRushButNotDieAndTheDeadIgnoreEverything) {
    start();
    Player& p = *runner();
    // Enter the stuck pause the way the course does.
    for (int i = 0; i < 7; ++i) {
        // The target is read again on each pass, so the runner is placed relative to whichever
        // piece is then at index 3.
        p.transform().setPosition({manager->getMdls()[3]->position().x - 5.0f, 0.0f, 0.0f});
        frames(1);
    }
    ASSERT_TRUE(manager->IsStuck());
    // 20 points are enough for a rush, so the refusal below comes from the stuck pause.
    p.collect(20);
    p.setPlayerState(PlayerState::jump);
    p.setPlayerState(PlayerState::rush);
    EXPECT_EQ(p.getJump(), 0);
    EXPECT_FALSE(p.IsRush());
    // Published on the channel instead of set directly, which also shows that the runner listens
    // to it.
    Eventon<PlayerState>::Trigger(PlayerState::die);
    EXPECT_TRUE(p.IsDie());
    frames(80);  // past the stuck pause

    for (const PlayerState state : {PlayerState::run, PlayerState::jump, PlayerState::rush}) {
        p.setPlayerState(state);
        EXPECT_EQ(p.getJump(), 0) << toString(state);
        EXPECT_FALSE(p.IsRush()) << toString(state);
    }
    const float x = p.transform().position().x;
    frames(5);
    EXPECT_FLOAT_EQ(p.transform().position().x, x) << "a dead runner does not move";
}

TEST_F(PlayerFixture, MetresAndSpeedGrowPerFrameAndDeathSavesTheRoundedMetres) {
    // Must precede start(), since build() hands this catalogue to the manager.
    combos->combos.clear();  // no course: the run never reaches a stuck pause
    start();
    Player& p = *runner();
    // The runner still advances in x below, as its forward movement does not depend on the
    // simulated body.
    p.body->setSimulated(false);  // keep it where it is: no ground here
    // The speed grows in bursts around each hundred metres (counted in float steps of 0.1).
    const struct {
        float meter;
        float speed;
    } table[] = {{99.0f, 0.12f}, {105.0f, 0.125f}, {205.0f, 0.145f}, {305.0f, 0.16f}, {505.0f, 0.16f}};
    const float startX = p.transform().position().x;
    int moved = 0;
    for (const auto& row : table) {
        // Metres carry over between rows, and moved counts the frames of the whole test. The equal
        // speeds at 305 and 505 show that growth stops at 0.16.
        while (p.getMeter() < row.meter) {
            frames(1);
            ++moved;
        }
        EXPECT_NEAR(p.getSpeed(), row.speed, 0.0011f) << "at " << p.getMeter() << " m";
    }
    // 0.1 m per moving frame, summed in float.
    EXPECT_NEAR(p.getMeter(), 0.1f * static_cast<float>(moved), 0.02f * p.getMeter());
    // Metres and world units differ: 1000 frames give about 100 m but between 120 and 160 units,
    // as the speed per frame runs from 0.12 to 0.16.
    EXPECT_GT(p.transform().position().x - startX, 0.12f * static_cast<float>(moved));
    EXPECT_LT(p.transform().position().x - startX, 0.16f * static_cast<float>(moved));
    const int before = manager->getItem("meter");
    p.setPlayerState(PlayerState::die);
    EXPECT_EQ(manager->getItem("meter") - before, roundMeter(p.getMeter()));
}

TEST_F(PlayerFixture, MagnetRunsOutAndCameraFollowsAlways) {
    start();
    Player& p = *runner();
    engine::GameObject& camera = engine.scene().createObject("Main Camera");
    camera.addComponent<engine::Camera>();
    // The answer is false although the magnet takes effect, as the duration on the next line
    // shows.
    EXPECT_FALSE(manager->collect("magnet", 1, true));
    EXPECT_FLOAT_EQ(p.getMagnetDuration(), Cfg::magnetDuration);
    frames(601);
    EXPECT_FLOAT_EQ(p.getMagnetDuration(), 0.0f);
    // A dead runner does not advance by itself, so x stays at 40 and the camera lands at 40 + 2.5.
    p.setPlayerState(PlayerState::die);
    p.transform().setPosition({40.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_FLOAT_EQ(camera.transform().position().x, 42.5f);
    EXPECT_FLOAT_EQ(camera.transform().position().z, -10.0f);
}

}  // namespace
