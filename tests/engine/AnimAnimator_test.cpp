/*
 * Checks animation from the sampling functions up to drawn pixels. A clip turns played time into a
 * sample time, and its curves turn that into values; an Animator keeps the current state and its
 * time, and writes those values to its object when the engine steps. A step shows the present time
 * first and then advances by a sixtieth of a second, so the nth step after a play shows n - 1
 * steps of time. Most expected numbers below rest on that order. The animators take their clips,
 * transitions and defaults from a controller that several may share.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "RenderFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace render_test;

namespace {

// One row for sampleTime: the clip's settings, the seconds played, and the time inside the clip
// that must come out.
struct SampleCase {
    const char* name;
    float length, frameRate;
    bool loop;
    float played;
    float expected;
};

// Played time is first wrapped or held to the clip's length, then moved down to a whole frame. At
// 10 frames a second 0.37 s is 3.7 frames, so frame 3, at 0.3 s. A time meant to be exactly on
// frame 3 must stay there even if the product comes out a hair under 3, where a bare floor would
// give 0.2.
TEST(AnimClip, SampleTimeWrapsHoldsAndSnapsToFrames) {
    const SampleCase cases[] = {
        {"inside", 1.0f, 60.0f, false, 0.5f, 0.5f},
        {"held at the end", 1.0f, 60.0f, false, 3.2f, 1.0f},
        {"wrapped when looping", 1.0f, 60.0f, true, 2.25f, 0.25f},
        {"snapped down to a frame", 1.0f, 10.0f, false, 0.37f, 0.3f},
        {"exact frame kept despite float error", 1.0f, 10.0f, false, 0.3f, 0.3f},
        {"negative treated as the start", 1.0f, 60.0f, true, -1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationClip clip;
        clip.length = c.length;
        clip.frameRate = c.frameRate;
        clip.loop = c.loop;
        EXPECT_NEAR(clip.sampleTime(c.played), c.expected, 1e-4);
    }
}

// A looping clip's time is the remainder std::fmod gives, to the bit: the animations a seed
// plays must not drift with how the remainder is worked out.
TEST(AnimClip, ALoopingClipWrapsItsTimeExactlyAsFmodDoes) {
    // Lengths that binary cannot hold exactly, such as 0.1 and a third, and very short ones, where
    // the count of loops gets too large for a float to hold exactly.
    const float lengths[] = {1.0f, 0.1f, 0.35f, 1.0f / 3.0f, 2.4f, 7.0f, 1e-3f, 1e-7f};
    std::vector<float> played = {0.0f, 1e-9f, 0.1f, 0.35f, 1.0f, 2.25f, 59.99f, 600.0f, 3599.9f, 1e6f, 3e9f, 1e30f};
    // A fixed seed and unsigned arithmetic that wraps give the same times on each run, so a
    // failure can be repeated.
    std::uint32_t state = 12345u;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds without rounding.
        played.push_back(static_cast<float>(state >> 8) * 1e-3f);  // up to about 16777 s, every fraction
    }
    for (const float length : lengths)
        for (const float base : played)
            // Exact multiples of the length and the floats either side are where a quotient rounds.
            for (const float t : {base, std::nextafter(base, 0.0f), std::nextafter(base, 1e38f),
                                  std::floor(base / length) * length, std::nextafter(std::floor(base / length) * length, 0.0f)}) {
                // The zero stands in the frame rate's place and turns off snapping, so the result
                // can be held against the bare remainder.
                const float got = sampleClipTime(length, 0.0f, true, t);
                const float want = std::fmod(std::max(0.0f, t), length);
                // Comparing bits also tells 0 from -0, which == does not. ASSERT ends the test at
                // the first mismatch, where hundreds of thousands of comparisons could otherwise
                // flood the output.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                    << "length " << length << ", played " << t << ": " << got << " instead of " << want;
            }
}

// Between two keys the value goes in a straight line: 0.4 is half way from 0.2 to 0.6, so 10 and
// 30 give 20. Before the first key and after the last their values hold. The last argument is the
// result for a curve without keys.
TEST(AnimClip, CurvesInterpolateLinearlyAndHoldTheirEnds) {
    const std::vector<Keyframe<float>> keys{{0.2f, 10.0f}, {0.6f, 30.0f}, {1.0f, 30.0f}};
    EXPECT_FLOAT_EQ(sampleCurve(keys, 0.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(sampleCurve(keys, 0.4f, -1.0f), 20.0f);
    EXPECT_FLOAT_EQ(sampleCurve(keys, 0.8f, -1.0f), 30.0f);
    EXPECT_FLOAT_EQ(sampleCurve(keys, 5.0f, -1.0f), 30.0f);
    EXPECT_FLOAT_EQ(sampleCurve(std::vector<Keyframe<float>>{}, 0.5f, -1.0f), -1.0f);

    // A colour is blended channel by channel, alpha included.
    const std::vector<Keyframe<Color>> fade{{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
    EXPECT_EQ(sampleCurve(fade, 0.5f, Color{}), (Color{0.5f, 0, 0.5f, 0.5f}));

    // Sprites are not blended: a key is in force from its own time until the next one. The null
    // sprites do not matter, as only the paths are compared.
    const std::vector<SpriteKey> frames{{0.0f, "a", nullptr}, {0.5f, "b", nullptr}};
    EXPECT_EQ(sampleSprites(frames, 0.49f)->path, "a");
    EXPECT_EQ(sampleSprites(frames, 0.5f)->path, "b");
    EXPECT_EQ(sampleSprites({}, 0.5f), nullptr);
}

// The hint says where the search starts and must affect only its speed, not its result. The hints
// include one past the end (7 with five keys), and the times include one before the first key. Two
// keys share 0.2, so both searches must settle that tie alike.
TEST(AnimClip, ASpriteSearchStartedAtAnyHintFindsTheKeyInForce) {
    const std::vector<SpriteKey> frames{{0.1f, "a", nullptr}, {0.2f, "b", nullptr}, {0.2f, "c", nullptr},
                                        {0.4f, "d", nullptr}, {0.6f, "e", nullptr}};
    const float times[] = {0.0f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.59f, 0.6f, 9.0f};
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{7}})
        for (const float time : times) {
            SCOPED_TRACE(testing::Message() << "hint " << start << " at " << time);
            std::size_t hint = start;
            const SpriteKey* const found = sampleSprites(frames, time, hint);
            EXPECT_EQ(found, sampleSprites(frames, time));
            // The hint comes back as the index of the key found, ready for the next search; the
            // subtraction relies on the result pointing into the caller's own list.
            EXPECT_EQ(hint, static_cast<std::size_t>(found - frames.data()));
        }
    // Without keys the result is null, and a hint left from a longer list must not be used as an
    // index.
    std::size_t hint = 3;
    EXPECT_EQ(sampleSprites({}, 0.5f, hint), nullptr);
}

// Since x is six times the clip time, a test can read the sampled time back from the object's
// position.
AnimationClip movingClip(std::string name, float length, bool loop) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.loop = loop;
    clip.position = {{0.0f, {0, 0, 0}}, {length, {length * 6.0f, 0, 0}}};  // 6 units a second
    return clip;
}

// Follows one animator through its states and clocks. Steps add up across the blocks, so a step
// added in one changes the numbers expected in those after it.
TEST(AnimAnimatorPlay, PlaysStatesByNameAndAdvancesWithScaledOrUnscaledTime) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>(
        std::vector<AnimationClip>{movingClip("Idle", 1.0f, true), movingClip("Run", 0.5f, false)},
        std::vector<AnimatorTransition>{}, "Idle");
    auto& object = engine.scene().createObject("runner");
    auto& animator = object.addComponent<Animator>(controller);
    EXPECT_EQ(animator.currentState(), "Idle") << "the default state plays on enable";

    EXPECT_FALSE(animator.play("Fly"));
    EXPECT_EQ(animator.currentState(), "Idle") << "an unknown state changes nothing";
    EXPECT_TRUE(animator.play("Run"));
    engine.step();  // shows the state's start, then advances one step
    EXPECT_FLOAT_EQ(object.transform().localPosition().x, 0.0f);
    // Fifteen steps in, the object shows 14/60 s, so x is 1.4, while normalizedTime has already
    // advanced to 15/60 s, half of the 0.5 s clip.
    for (int i = 0; i < 14; ++i) engine.step();
    EXPECT_NEAR(object.transform().localPosition().x, 14.0f / 60.0f * 6.0f, 1e-3);
    EXPECT_NEAR(animator.normalizedTime(), 15.0f / 30.0f, 1e-4);

    // Asking for the state that is already playing returns true but does not restart it, so
    // calling play over and over does no harm.
    EXPECT_TRUE(animator.play("Run"));
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4) << "playing the current state goes on";
    // 55 steps since the start are well past the clip's 30: the time stops at its end and x stays
    // at 0.5 s times 6.
    for (int i = 0; i < 40; ++i) engine.step();
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f) << "a clip that does not loop holds its end";
    EXPECT_NEAR(object.transform().localPosition().x, 3.0f, 1e-4);

    // A change of state starts the new clip at zero, and with the time scale at 0 it stays there.
    animator.play("Idle");
    engine.time().setTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) engine.step();
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f) << "scaled time frozen";
    animator.setUseUnscaledTime(true);
    // Ninety unscaled steps are 1.5 s of a 1 s clip. normalizedTime keeps the loops it has gone
    // through; only the sample is wrapped.
    for (int i = 0; i < 90; ++i) engine.step();
    EXPECT_NEAR(animator.normalizedTime(), 1.5f, 1e-3) << "unscaled time runs; a loop goes past 1";

    animator.setEnabled(false);
    const float stopped = animator.normalizedTime();
    engine.step();
    EXPECT_FLOAT_EQ(animator.normalizedTime(), stopped) << "a disabled animator stays";
}

// A UI object has no SpriteRenderer: its colour track tints its Image, its scale track the
// Transform the RectTransform honours, while the game is paused.
TEST(AnimAnimatorPlay, OnAUiObjectTheColourTrackTintsTheImage) {
    Engine engine;
    AnimationClip fade;
    fade.name = "fade";
    fade.length = 1.0f;
    fade.color = {{0.0f, Color{1, 1, 1, 0}}, {1.0f, Color{1, 0.5f, 1, 1}}};
    fade.scale = {{0.0f, Vec3{2, 2, 1}}, {1.0f, Vec3{1, 1, 1}}};
    auto& object = engine.scene().createObject("cover");
    object.addComponent<ui::RectTransform>();
    auto& image = object.addComponent<ui::Image>();
    auto& animator = object.addComponent<Animator>(
        std::make_shared<AnimatorController>(std::vector<AnimationClip>{fade}, std::vector<AnimatorTransition>{}, "fade"));
    animator.setUseUnscaledTime(true);
    engine.time().setTimeScale(0.0f);
    // The 31st step shows 30/60 s, half way: alpha 0.5, green between 1 and 0.5, scale between 2
    // and 1.
    for (int i = 0; i < 31; ++i) engine.step();
    EXPECT_NEAR(image.color().a, 0.5f, 1e-3);
    EXPECT_NEAR(image.color().g, 0.75f, 1e-3);
    EXPECT_NEAR(object.transform().localScale().x, 1.5f, 1e-3);
    // 71 steps in all, past the 60 of the clip, so the last key's values hold.
    for (int i = 0; i < 40; ++i) engine.step();
    EXPECT_FLOAT_EQ(image.color().a, 1.0f);
}

TEST(AnimAnimatorPlay, SpeedAndFrameRateArePerAnimator) {
    Engine engine;
    AnimationClip clip = movingClip("Run", 1.0f, true);
    clip.speed = 2.0f;
    const auto controller = std::make_shared<AnimatorController>(std::vector<AnimationClip>{clip});
    auto& fast = engine.scene().createObject("a").addComponent<Animator>(controller);
    auto& stepped = engine.scene().createObject("b").addComponent<Animator>(controller);
    // clips() gives this animator's own copies, so the edit reaches neither the other animator nor
    // the controller.
    stepped.clips()[0].frameRate = 4.0f;  // samples a quarter second at a time

    // Twelve steps are 0.2 s, doubled by the clip's speed to 0.4 s. At 4 frames a second that is
    // 1.6 frames, so the stepped one still shows frame 1, at 0.25 s.
    for (int i = 0; i < 13; ++i) engine.step();  // 12 steps advanced before the last sample: 0.4 s of clip
    EXPECT_NEAR(fast.gameObject().transform().localPosition().x, 0.4f * 6.0f, 1e-3);
    EXPECT_NEAR(stepped.gameObject().transform().localPosition().x, 0.25f * 6.0f, 1e-3);
    EXPECT_FLOAT_EQ(fast.clips()[0].frameRate, 60.0f);
    EXPECT_FLOAT_EQ(controller->clips()[0].frameRate, 60.0f) << "the shared asset is untouched";
}

// A transition names its source state, its target, a bool and the value that bool must have. An
// empty source matches whatever state is playing.
TEST(AnimAnimatorPlay, BoolTransitionsAndParameters) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>(
        std::vector<AnimationClip>{movingClip("Run", 1.0f, true), movingClip("Jump", 0.5f, false), movingClip("Die", 1.0f, false)},
        std::vector<AnimatorTransition>{{"Run", "Jump", "airborne", true}, {"Jump", "Run", "airborne", false}, {"", "Die", "dead", true}},
        "Run");
    // Set before the animator takes the controller, so that the animator starts with it.
    controller->setFloatDefault("pace", 1.5f);
    auto& animator = engine.scene().createObject("runner").addComponent<Animator>(controller);

    EXPECT_FLOAT_EQ(animator.getFloat("pace"), 1.5f) << "defaults come from the controller";
    // An unknown parameter reads as false or zero and is not an error.
    EXPECT_FALSE(animator.getBool("unknown"));
    EXPECT_FLOAT_EQ(animator.getFloat("unknown"), 0.0f);
    animator.setFloat("pace", 3.0f);
    EXPECT_FLOAT_EQ(animator.getFloat("pace"), 3.0f);

    engine.step();
    EXPECT_EQ(animator.currentState(), "Run");
    animator.setBool("airborne", true);
    engine.step();
    EXPECT_EQ(animator.currentState(), "Jump");
    animator.setBool("airborne", false);
    engine.step();
    EXPECT_EQ(animator.currentState(), "Run");
    animator.setBool("dead", true);
    engine.step();
    EXPECT_EQ(animator.currentState(), "Die");
    // Only the Run to Jump transition wants airborne to be true, and Run is not playing, so Die
    // stays.
    animator.setBool("airborne", true);
    engine.step();
    EXPECT_EQ(animator.currentState(), "Die") << "the transition's source state is required";

    // Without a controller there is no state to name or play, and a step must still go through.
    animator.setController(nullptr);
    EXPECT_EQ(animator.currentState(), "");
    EXPECT_FALSE(animator.play("Run"));
    engine.step();
}

// Both transitions wait for the same bool, so one that stays true leads through the chain. An
// animator that looked at transitions only when a bool changed would miss the second one, and
// would also miss the return to Run by hand.
TEST(AnimAnimatorPlay, TransitionsAreLookedAtAgainWhenTheStateIsPlayedByHand) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>(
        std::vector<AnimationClip>{movingClip("Run", 1.0f, true), movingClip("Jump", 0.5f, false), movingClip("Land", 0.5f, false)},
        std::vector<AnimatorTransition>{{"Run", "Jump", "airborne", true}, {"Jump", "Land", "airborne", true}}, "Run");
    auto& animator = engine.scene().createObject("runner").addComponent<Animator>(controller);
    animator.setBool("airborne", true);
    engine.step();
    EXPECT_EQ(animator.currentState(), "Jump");
    engine.step();
    EXPECT_EQ(animator.currentState(), "Land") << "one transition a frame, the next one on the next frame";
    // Land has no transition out, so these frames find nothing to do. The play call after them has
    // to make the animator look again.
    engine.step();
    engine.step();
    animator.play("Run");
    engine.step();
    EXPECT_EQ(animator.currentState(), "Jump") << "quiet frames, then a state set by hand, the bool unchanged";
    // The same controller given again still resets: had airborne stayed true, the next step would
    // have gone on to Jump.
    animator.setController(controller);
    engine.step();
    EXPECT_EQ(animator.currentState(), "Run") << "a new controller: its bools start from their defaults";
}

TEST(AnimAnimatorPlay, AStateFollowsItsNameWhenTheClipsAreRenamed) {
    Engine engine;
    AnimationClip still = movingClip("Walk", 1.0f, true);
    // Both keys are at 100, so this clip shows x 100 at whatever time it is sampled, far from the
    // 0 to 6 of the other.
    still.position = {{0.0f, {100, 0, 0}}, {1.0f, {100, 0, 0}}};
    auto controller = std::make_shared<AnimatorController>(
        std::vector<AnimationClip>{movingClip("Run", 1.0f, true), still}, std::vector<AnimatorTransition>{}, "Run");
    auto& animator = engine.scene().createObject("runner").addComponent<Animator>(controller);
    engine.step();
    EXPECT_LT(animator.transform().localPosition().x, 50.0f);
    // The name Run moves to the second clip while that state is playing. An animator that held on
    // to the old clip's index would go on with the first and keep x at 6 or below.
    animator.clips()[0].name = "Old";
    animator.clips()[1].name = "Run";
    engine.step();
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 100.0f) << "the state Run is now the second clip";
}

using AnimDrawn = RenderFixture;

// Reads the result from rendered pixels. frame() steps the engine once as well, so it counts as a
// step in the times given below.
TEST_F(AnimDrawn, PlayingAStateChangesWhatIsDrawnOverFrames) {
    AnimationClip walk;
    walk.name = "Walk";
    walk.length = 0.5f;
    // At 10 frames a second the sample time moves in tenths: from 0.25 s to just under 0.3 s it is
    // still 0.2, so the green key shows only from 0.3 s.
    walk.frameRate = 10.0f;
    walk.loop = true;
    walk.sprites = {{0.0f, "red", sprite("red.svg", squareSvg("#ff0000"))},
                    {0.25f, "green", sprite("green.svg", squareSvg("#00ff00"))}};
    AnimationClip fade;
    fade.name = "Fade";
    fade.length = 1.0f;
    fade.color = {{0.0f, {1, 1, 1, 1}}, {1.0f, {0, 0, 1, 1}}};
    // Fade comes first and no default is named, so it plays at the start; its first key is white
    // and leaves the sprite's colour as it is.
    const auto controller = std::make_shared<AnimatorController>(std::vector<AnimationClip>{fade, walk});

    auto& renderer = place(sprite("white.svg", squareSvg("#ffffff")), {0, 0, 0});
    auto& animator = renderer.gameObject().addComponent<Animator>(controller);
    EXPECT_TRUE(near(frame()->pixel(480, 270), kWhite)) << "the first clip plays by default";

    ASSERT_TRUE(animator.play("Walk"));
    EXPECT_TRUE(near(frame()->pixel(480, 270), kRed));
    for (int i = 0; i < 13; ++i) engine.step();  // 14 steps played: past 0.2 s, before 0.25 s
    EXPECT_TRUE(near(frame()->pixel(480, 270), kRed)) << "at 0.233 s";
    for (int i = 0; i < 3; ++i) engine.step();
    EXPECT_TRUE(near(frame()->pixel(480, 270), kGreen)) << "at 0.3 s, the first frame at or past the 0.25 s key";
    for (int i = 0; i < 11; ++i) engine.step();
    EXPECT_TRUE(near(frame()->pixel(480, 270), kRed)) << "looped back to the first frame at 0.5 s";

    ASSERT_TRUE(animator.play("Fade"));
    // Thirty steps and the frame after them show 0.5 s, a tint of (0.5, 0.5, 1). Fade has no
    // sprite track, so the last red frame stays, and red times that tint is (0.5, 0, 0).
    for (int i = 0; i < 30; ++i) engine.step();
    const Color half = frame()->pixel(480, 270);
    EXPECT_TRUE(near(half, Color{0.5f, 0.0f, 0.0f, 1.0f})) << "the red frame tinted half way from white to blue: " << half;
}

// Guards against skipping the sprite because the key is the same as last time. The few steps here
// stay within the first key, yet the sprite must follow a change made from outside, an edit of the
// clip and a new controller.
TEST_F(AnimDrawn, TheKeyInForceIsSetAgainAfterAnyChangeToTheSpriteTheClipOrTheController) {
    const auto red = sprite("red.svg", squareSvg("#ff0000"));
    const auto green = sprite("green.svg", squareSvg("#00ff00"));
    const auto blue = sprite("blue.svg", squareSvg("#0000ff"));
    AnimationClip walk;
    walk.name = "Walk";
    walk.frameRate = 10.0f;
    walk.loop = true;
    walk.sprites = {{0.0f, "red", red}, {0.5f, "green", green}};
    AnimationClip stand;
    stand.name = "Stand";
    stand.sprites = {{0.0f, "blue", blue}};
    auto& renderer = place(sprite("white.svg", squareSvg("#ffffff")), {0, 0, 0});
    auto& animator = renderer.gameObject().addComponent<Animator>(
        std::make_shared<AnimatorController>(std::vector<AnimationClip>{walk}));
    engine.step();
    EXPECT_EQ(renderer.sprite(), red);
    renderer.setSprite(blue);  // as a frozen coin shows its face
    engine.step();
    EXPECT_EQ(renderer.sprite(), red) << "the same key, set again over another's change";
    // The key keeps its place and time; only the sprite it points to changes, so comparing key
    // indices would not notice.
    animator.clips()[0].sprites[0].sprite = green;
    engine.step();
    EXPECT_EQ(renderer.sprite(), green) << "the playing clip edited";
    // Here too the clip and key indices stay at zero, while what they refer to is new.
    animator.setController(std::make_shared<AnimatorController>(std::vector<AnimationClip>{stand}));
    engine.step();
    EXPECT_EQ(renderer.sprite(), blue) << "another controller's clip in the same place";
}

// The animator keeps the renderer it found; one added later, to its object or to any other,
// is looked for again.
TEST_F(AnimDrawn, ARendererAddedAfterTheAnimatorIsTheOneItDrawsOn) {
    const auto red = sprite("red.svg", squareSvg("#ff0000"));
    const auto green = sprite("green.svg", squareSvg("#00ff00"));
    AnimationClip show;
    show.name = "Show";
    show.sprites = {{0.0f, "red", red}};
    const auto controller = std::make_shared<AnimatorController>(std::vector<AnimationClip>{show});
    GameObject& object = engine.scene().createObject("late");
    // The object has no renderer yet; the animator must run without one and keep the search open.
    object.addComponent<Animator>(controller);
    engine.step();
    // A renderer appears elsewhere in the scene. It may make the animator look again, but only at
    // its own object.
    const SpriteRenderer& other = place(green, {3, 0, 0});
    engine.step();
    EXPECT_EQ(other.sprite(), green) << "another object's renderer is not the animator's to set";
    // It starts out green, so red afterwards can only have come from the animator.
    auto& renderer = object.addComponent<SpriteRenderer>(green);
    engine.step();
    EXPECT_EQ(renderer.sprite(), red);
}

}  // namespace

namespace {

// An object used again (a pool's copy) comes back as it was made: a clip that turned or
// scaled it in its last life (a crab tilted by a hit) does not carry over, while a property
// no clip moves stays with what the game set.
TEST(AnimAnimatorPlay, AnObjectEnabledAgainStartsAtTheScaleAndTurnItWasMadeWith) {
    Engine engine;
    AnimationClip idle;
    idle.name = "idle";
    idle.length = 1.0f;
    idle.loop = true;
    idle.scale = {{0.0f, Vec3{1, 1, 1}}, {1.0f, Vec3{1.2f, 0.8f, 1}}};
    AnimationClip hit;
    hit.name = "hit";
    hit.length = 0.25f;
    hit.rotation = {{0.0f, 0.0f}, {0.25f, 15.0f}};
    auto controller = std::make_shared<AnimatorController>(std::vector<AnimationClip>{idle, hit},
                                                           std::vector<AnimatorTransition>{}, "idle");
    auto& crab = engine.scene().createObject("crab");
    // Set before the animator is added, so this is the scale the object counts as made with,
    // though it differs from the idle clip's first key.
    crab.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    auto& animator = crab.addComponent<Animator>(controller);
    animator.play("hit");
    // Half a second, twice the length of the hit clip, so the turn rests at its last key.
    for (int i = 0; i < 30; ++i) engine.step();
    ASSERT_NEAR(crab.transform().localRotation(), 15.0f, 1e-3);
    crab.transform().setLocalPosition({4.0f, 1.0f, 0.0f});  // no clip moves it

    crab.setActive(false);
    // Enabling puts back the scale and turn and starts the default state, though hit was playing
    // when it was turned off. The checks follow without a step, since the next one would write
    // idle's first key, a scale of 1.
    crab.setActive(true);
    EXPECT_FLOAT_EQ(crab.transform().localRotation(), 0.0f);
    EXPECT_EQ(crab.transform().localScale(), (Vec3{2.0f, 2.0f, 1.0f}));
    EXPECT_EQ(crab.transform().localPosition(), (Vec3{4.0f, 1.0f, 0.0f}));
    EXPECT_EQ(animator.currentState(), "idle");
}

}  // namespace
