// The camera rig: the runner moves the rig where its rule puts the camera, a shake moves the
// camera inside it; and a death that lands: no dust behind a dead runner, nor behind one
// standing on the intro.
#include "RunFixture.h"

#include <cmath>

#include "core/Eventon.h"
#include "engine/render/Camera.h"
#include "game/Fx.h"

namespace {

using run_test::RunFixture;

/// The runner of the fixture with its dust puffing behind it.
constexpr const char* kDustyRunner = R"({
  "layer": 9,
  "components": [
    {"type": "Rigidbody2D", "bodyType": "dynamic"},
    {"type": "BoxCollider2D", "size": [0.8, 1.6]},
    {"type": "Player", "body": ".", "playerBox": ".", "runSmoke": "dust"}
  ],
  "children": [
    {"name": "dust", "active": false},
    {"name": "feet", "layer": 9, "transform": {"position": [0, -0.85, 0]},
     "components": [{"type": "BoxCollider2D", "size": [0.6, 0.2], "isTrigger": true},
                    {"type": "Track", "player": ".", "trackType": "run"}]}
  ]
})";

// The runner and the shipped camera rig share one scene here. The camera is a child of the rig, so
// following shows in the parent's position and shaking in the child's local position, and a test
// can check one without the other.
struct RigFixture : RunFixture {
    engine::content::ContentLibrary shipped{RUNNER_SOURCE_DIR "/content"};
    engine::Camera* camera = nullptr;

    // Builds the scene from the dusty runner, adds the rig and steps through the game's opening
    // frames. With play false it stops there, leaving the runner on the intro; otherwise it
    // triggers play and steps once more.
    void start(bool play = true) {
        write("runner", kDustyRunner);
        build();
        addGameContent(shipped);
        const auto rig = shipped.loadTemplate("scene/camera_rig");
        ASSERT_TRUE(rig);
        for (const auto& e : shipped.errors()) ADD_FAILURE() << e.message();
        rig->instantiate(engine.scene());
        // Looked up only after the rig is instantiated, because the template brings the camera
        // with it.
        camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->transform().parent(), nullptr) << "the camera sits in a rig";
        manager->startGame();
        frames(13);
        if (!play) return;
        Eventon<GameState>::Trigger(GameState::play);
        // The body leaves the physics simulation, yet the runner must still advance: the shake
        // test expects it past x = 1 after its 30 frames.
        runner()->body->setSimulated(false);
        engine.step();
    }
    float rigX() const { return camera->transform().parent()->position().x; }
    engine::Vec3 offset() const { return camera->transform().localPosition(); }
};

TEST_F(RigFixture, AShakeMovesTheCameraInsideTheRigWhileTheRigFollowsTheRunner) {
    start();
    EXPECT_EQ(offset(), (engine::Vec3{0.0f, 0.0f, 0.0f})) << "still before any shake";
    Eventon<CameranEvent::Shake>::Trigger(CameranEvent::Shake{});
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        engine.step();
        // The rig keeps to the runner's rule every frame of the shake...
        EXPECT_NEAR(rigX(), runner()->transform().position().x + Cfg::cameraPosition.x, 0.2f) << frame;
        // ...and the camera moves inside it.
        largest = std::max(largest, std::hypot(offset().x, offset().y));
        // Adding the local offset to the rig's x gives the camera's world x only while the rig is
        // neither rotated nor scaled, so this holds the rig to that too.
        EXPECT_NEAR(camera->transform().position().x, rigX() + offset().x, 1e-4f);
    }
    EXPECT_GT(largest, 0.05f) << "the shake shows in the camera's place";
    EXPECT_GT(runner()->transform().position().x, 1.0f) << "the runner ran on meanwhile";
    frames(60);
    EXPECT_NEAR(std::hypot(offset().x, offset().y), 0.0f, 1e-4f) << "and it settles back";
}

TEST(ReducedMotion, ADeathNeitherShakesTheCameraNorFlashes) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        // Deriving from the fixture inside the loop gives each setting a new engine and scene, so
        // nothing from the first death reaches the second. The empty TestBody is needed because
        // gtest declares it pure virtual.
        struct OneRun final : RigFixture {
            void TestBody() override {}
        } run;
        run.write("fx_hit", R"({"components": [{"type": "Fx", "duration": 0.5}]})");
        run.start();
        run.manager->displaySettings().setReduceMotion(reduced);
        run.runner()->setPlayerState(PlayerState::die);
        // Counted before any step, so the flash has to be created within setPlayerState itself,
        // and its 0.5 duration cannot have run out yet.
        EXPECT_EQ(run.engine.scene().findAll<Fx>().size(), reduced ? 0u : 1u);
        float largest = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            run.engine.step();
            // The peak is kept because a shake can pass through zero on any single frame. With
            // reduced motion, one nonzero offset in the 60 frames is enough to fail.
            largest = std::max(largest, std::hypot(run.offset().x, run.offset().y));
        }
        if (reduced)
            EXPECT_EQ(largest, 0.0f);
        else
            EXPECT_GT(largest, 0.05f);
    }
}

TEST_F(RigFixture, TheDustStopsWhenTheRunnerDiesAndStaysOff) {
    start();
    // The template starts the dust inactive, so it must be seen on first for its absence after the
    // death to mean anything.
    runner()->setPlayerState(PlayerState::run);
    const engine::GameObject* const dust = runner()->runSmoke.get();
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->activeSelf());
    runner()->setPlayerState(PlayerState::die);
    EXPECT_FALSE(dust->activeSelf());
    runner()->setPlayerState(PlayerState::run);  // the feet still touch the ground
    frames(30);
    EXPECT_FALSE(dust->activeSelf());
}

TEST_F(RigFixture, NoDustBehindTheRunnerStandingOnTheIntroAndDustOnceTheRunStarts) {
    start(false);
    const engine::GameObject* const dust = runner()->runSmoke.get();
    ASSERT_NE(dust, nullptr);
    runner()->setPlayerState(PlayerState::run);  // it lands on the ground under the intro
    frames(10);
    EXPECT_FALSE(dust->activeSelf());
    // The run state is not set again: the change to play and one step must be enough to start the
    // dust.
    Eventon<GameState>::Trigger(GameState::play);
    engine.step();
    EXPECT_TRUE(dust->activeSelf());
}

}  // namespace
