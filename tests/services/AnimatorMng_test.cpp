/*
 * Checks the static AnimatorMng helpers against a real Animator built from a small JSON
 * controller. The fixture makes a new engine, object and animator for each test, so changes made
 * by the setters do not carry over. The tests cover playing by name, reading clip data and writing
 * settings, each with absent animators, empty names or unknown names among the inputs.
 */
#include "services/AnimatorMng.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/loop/Engine.h"

namespace {

// Run appears twice with different values, so a test can see which entry a helper picks. Idle
// leaves out its frame rate to show the default.
constexpr const char* kController = R"({
  "defaultState": "Idle",
  "clips": [
    {"name": "Run", "length": 0.5, "frameRate": 12, "speed": 1.5, "loop": true},
    {"name": "Idle", "length": 1.0},
    {"name": "Run", "length": 0.8, "frameRate": 24, "speed": 2.0}
  ]
})";

struct AnimatorMngFixture : ::testing::Test {
    // The engine must be declared before the animator, which is a reference to a component in its
    // scene.
    engine::Engine engine;
    engine::Animator& animator = engine.scene().createObject("runner").addComponent<engine::Animator>(
        engine::parseAnimatorController(kController, {}, "test controller"));
};

TEST_F(AnimatorMngFixture, PlaysOnlyNamesTheControllerHolds) {
    ASSERT_EQ(animator.currentState(), "Idle");
    AnimatorMng::Play(&animator, "Jump_1");
    EXPECT_EQ(animator.currentState(), "Idle") << "an unknown name changes nothing";
    AnimatorMng::Play(&animator, "");
    EXPECT_EQ(animator.currentState(), "Idle");
    AnimatorMng::Play(&animator, "Run");
    EXPECT_EQ(animator.currentState(), "Run");
    AnimatorMng::Play(nullptr, "Run");  // an absent animator: nothing happens
}

TEST_F(AnimatorMngFixture, GettersTakeTheLastClipOfANameAndAnswerNeutrallyOtherwise) {
    // The two Run clips are 0.5 and 0.8 long; 0.8 shows that the later one wins.
    EXPECT_FLOAT_EQ(AnimatorMng::GetLenght(&animator, "Run"), 0.8f);
    EXPECT_FLOAT_EQ(AnimatorMng::GetSpeed(&animator, "Run"), 2.0f);
    EXPECT_EQ(AnimatorMng::GetIndex(&animator, "Run"), 2);
    EXPECT_EQ(AnimatorMng::GetIndex(&animator, "Idle"), 1);
    EXPECT_EQ(AnimatorMng::GetAnimations(&animator), 3);
    // Comparing addresses shows that the animator's own clip is returned and not a copy.
    EXPECT_EQ(AnimatorMng::GetClip(&animator, "Run"), &animator.clips()[2]);

    const struct {
        const engine::Animator* animator;
        const char* name;
    } neutral[] = {{nullptr, "Run"}, {&animator, ""}, {&animator, "Missing"}};
    for (const auto& c : neutral) {
        EXPECT_EQ(AnimatorMng::GetClip(c.animator, c.name), nullptr) << c.name;
        EXPECT_EQ(AnimatorMng::GetLenght(c.animator, c.name), 0.0f) << c.name;
        EXPECT_EQ(AnimatorMng::GetSpeed(c.animator, c.name), 0.0f) << c.name;
        // 0 is also the index of the first clip, so only GetClip tells a missing name from a clip
        // at the front.
        EXPECT_EQ(AnimatorMng::GetIndex(c.animator, c.name), 0) << c.name;
    }
    EXPECT_EQ(AnimatorMng::GetAnimations(nullptr), 0);
}

TEST_F(AnimatorMngFixture, SettersActOnEveryMatchAndSkipEmptyKeys) {
    AnimatorMng::SetFrameRate(&animator, "Run", 30.0f);
    EXPECT_FLOAT_EQ(animator.clips()[0].frameRate, 30.0f);
    EXPECT_FLOAT_EQ(animator.clips()[2].frameRate, 30.0f);
    // Idle names no frame rate in the JSON, so it still has the default of 60.
    EXPECT_FLOAT_EQ(animator.clips()[1].frameRate, 60.0f);

    AnimatorMng::SetInt(&animator, "pace", 2.0f);
    // A value written through SetInt is read back as a float parameter.
    EXPECT_FLOAT_EQ(animator.getFloat("pace"), 2.0f);
    AnimatorMng::SetBool(&animator, "airborne", true);
    EXPECT_TRUE(animator.getBool("airborne"));
    AnimatorMng::SetBool(&animator, "", true);
    EXPECT_FALSE(animator.getBool(""));

    AnimatorMng::Enable(&animator, false);
    EXPECT_FALSE(animator.enabled());

    engine::Animator& other = engine.scene().createObject("copy").addComponent<engine::Animator>();
    AnimatorMng::SetAnimator(&animator, &other);
    EXPECT_EQ(other.controller(), animator.controller());
    // A null source leaves the target with the controller it already had.
    AnimatorMng::SetAnimator(nullptr, &other);
    EXPECT_EQ(other.controller(), animator.controller());
}

}  // namespace
