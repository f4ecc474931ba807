/*
 * Writes small JSON controllers and SVG sprites into a temporary folder, loads them with
 * loadAnimatorController and compares the result with the text that went in. The fixture supplies
 * the folder and empties the process-wide sprite library around each test, so a sprite cached by
 * one test cannot satisfy another. Two tests cover accepted input, including the values used for
 * left-out members. The last one runs a table of malformed documents, where each has to give null
 * and an error that names both the file and the member at fault.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace render_test;

namespace {

class AnimControllerFile : public ::testing::Test {
protected:
    // The folder member is built before this body runs and removed after the destructor's body, so
    // the library is emptied while the files still exist.
    AnimControllerFile() { SpriteLibrary::shared().clear(); }
    ~AnimControllerFile() override { SpriteLibrary::shared().clear(); }
    TempDir content;
};

TEST_F(AnimControllerFile, ReadsEveryMemberWithSpritesRelativeToTheFile) {
    // The sprites have to be on disk before the load: a sprite that cannot be loaded refuses the
    // whole controller, as the table below expects.
    content.write("runner/run_0.svg", squareSvg("#ff0000"));
    content.write("runner/run_1.svg", squareSvg("#00ff00"));
    const auto file = content.write("runner/runner.anim.json", R"({
        "defaultState": "Run",
        "parameters": {"airborne": false, "pace": 1.5},
        "clips": [
            {"name": "Idle", "length": 1.0,
             "color": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1, 0.5, 0.5, 0.25]}]},
            {"name": "Run", "length": 0.5, "frameRate": 12, "speed": 1.5, "loop": true,
             "sprites": [{"time": 0, "sprite": "run_0.svg"}, {"time": 0.25, "sprite": "run_1.svg"}],
             "position": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [0, 0.2, 1]}],
             "scale": [{"time": 0, "value": [1, 0.9]}],
             "rotation": [{"time": 0.1, "value": -15}]}
        ],
        "transitions": [{"from": "Run", "to": "Idle", "parameter": "airborne"},
                        {"to": "Run", "parameter": "airborne", "value": false}]
    })");
    const auto controller = loadAnimatorController(file);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->defaultState(), "Run");
    EXPECT_EQ(controller->bools().at("airborne"), false);
    EXPECT_FLOAT_EQ(controller->floats().at("pace"), 1.5f);
    // A fatal check, because the clips are indexed directly below.
    ASSERT_EQ(controller->clips().size(), 2u);

    const AnimationClip& idle = controller->clips()[0];
    EXPECT_EQ(idle.name, "Idle");
    // Idle leaves out frameRate, speed and loop, so these three checks pin the defaults: 60, 1 and
    // false.
    EXPECT_FLOAT_EQ(idle.frameRate, 60.0f);
    EXPECT_FLOAT_EQ(idle.speed, 1.0f);
    EXPECT_FALSE(idle.loop);
    ASSERT_EQ(idle.color.size(), 2u);
    // Three numbers make an opaque colour with alpha 1, while the fourth number of the second key
    // is kept as its alpha, 0.25.
    EXPECT_EQ(idle.color[0].value, (Color{1, 1, 1, 1}));
    EXPECT_EQ(idle.color[1].value, (Color{1, 0.5f, 0.5f, 0.25f}));

    const AnimationClip& run = controller->clips()[1];
    EXPECT_FLOAT_EQ(run.length, 0.5f);
    EXPECT_FLOAT_EQ(run.frameRate, 12.0f);
    EXPECT_FLOAT_EQ(run.speed, 1.5f);
    EXPECT_TRUE(run.loop);
    ASSERT_EQ(run.sprites.size(), 2u);
    // The path stays as spelled in the JSON, while the sprite beside it was resolved against the
    // controller's folder, runner/.
    EXPECT_EQ(run.sprites[1].path, "run_1.svg");
    EXPECT_EQ(run.sprites[1].sprite, loadSprite(content.path() / "runner/run_1.svg")) << "loaded through the library";
    // A third number sets z, here 1.
    EXPECT_EQ(run.position[1].value, (Vec3{0, 0.2f, 1}));
    EXPECT_EQ(run.scale[0].value, (Vec3{1, 0.9f, 1})) << "a 2D scale keeps z at 1";
    EXPECT_FLOAT_EQ(run.rotation[0].value, -15.0f);
    EXPECT_FLOAT_EQ(run.rotation[0].time, 0.1f);

    ASSERT_EQ(controller->transitions().size(), 2u);
    EXPECT_EQ(controller->transitions()[0].from, "Run");
    // The first transition gives no value and so waits for true; the second asks for false
    // explicitly.
    EXPECT_TRUE(controller->transitions()[0].value);
    EXPECT_EQ(controller->transitions()[1].from, "") << "from any state";
    EXPECT_FALSE(controller->transitions()[1].value);
}

TEST_F(AnimControllerFile, DefaultStateIsTheFirstClipAndSpriteRootCanBeGiven) {
    content.write("sprites/a.svg", squareSvg("#ff0000"));
    // There is no defaultState here, and a.svg lies in sprites/ and not beside the JSON in
    // config/, so the sprite is found only if the second argument replaces the file's own folder.
    const auto file = content.write("config/a.json", R"({"clips": [{"name": "One", "length": 1,
        "sprites": [{"time": 0, "sprite": "a.svg"}]}, {"name": "Two", "length": 1}]})");
    const auto controller = loadAnimatorController(file, content.path() / "sprites");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->defaultState(), "One");
    EXPECT_TRUE(controller->clips()[0].sprites[0].sprite);
}

// One document to refuse, with a piece of text its error message must contain.
struct MalformedCase {
    const char* name;
    const char* json;
    const char* expectedInMessage;
};

// Indices in the expected text count from 0. In the row with keys out of order, 0.2 follows 0.5,
// so the blame falls on rotation[1], the later key. In the row with a key past the end, time 2
// exceeds the clip's length of 1.
const MalformedCase kMalformed[] = {
    {"not json", R"({"clips": [)", "not valid JSON"},
    {"not an object", R"([1, 2])", "(document)"},
    {"no clips", R"({})", "clips: missing"},
    {"empty clips", R"({"clips": []})", "clips: expected a non-empty array"},
    {"clip without a name", R"({"clips": [{"length": 1}]})", "clips[0].name: missing"},
    {"name not a string", R"({"clips": [{"name": 5, "length": 1}]})", "clips[0].name: expected a string"},
    {"zero length", R"({"clips": [{"name": "A", "length": 0}]})", "clips[0].length"},
    {"length as text", R"({"clips": [{"name": "A", "length": "1"}]})", "clips[0].length: expected a number"},
    {"bad frame rate", R"({"clips": [{"name": "A", "length": 1, "frameRate": -3}]})", "clips[0].frameRate"},
    {"loop not a flag", R"({"clips": [{"name": "A", "length": 1, "loop": 1}]})", "clips[0].loop"},
    {"key past the end", R"({"clips": [{"name": "A", "length": 1, "rotation": [{"time": 2, "value": 0}]}]})",
     "clips[0].rotation[0].time"},
    {"keys out of order",
     R"({"clips": [{"name": "A", "length": 1, "rotation": [{"time": 0.5, "value": 0}, {"time": 0.2, "value": 1}]}]})",
     "clips[0].rotation[1].time: keys must be in ascending time"},
    {"key without a value", R"({"clips": [{"name": "A", "length": 1, "position": [{"time": 0}]}]})",
     "clips[0].position[0].value: missing"},
    {"short vector", R"({"clips": [{"name": "A", "length": 1, "position": [{"time": 0, "value": [1]}]}]})",
     "clips[0].position[0].value"},
    {"colour of text", R"({"clips": [{"name": "A", "length": 1, "color": [{"time": 0, "value": [1, "x", 0]}]}]})",
     "clips[0].color[0].value[1]"},
    {"missing sprite file", R"({"clips": [{"name": "A", "length": 1, "sprites": [{"time": 0, "sprite": "nope.svg"}]}]})",
     "clips[0].sprites[0].sprite: cannot load sprite"},
    {"unknown default state", R"({"defaultState": "B", "clips": [{"name": "A", "length": 1}]})", "defaultState"},
    {"transition to nowhere", R"({"clips": [{"name": "A", "length": 1}], "transitions": [{"to": "B", "parameter": "p"}]})",
     "transitions[0].to"},
    {"transition without parameter", R"({"clips": [{"name": "A", "length": 1}], "transitions": [{"to": "A"}]})",
     "transitions[0].parameter: missing"},
    {"parameter of text", R"({"clips": [{"name": "A", "length": 1}], "parameters": {"mood": "happy"}})",
     "parameters.mood"},
};

TEST_F(AnimControllerFile, MalformedFilesAreRefusedNamingTheFileAndTheMember) {
    int n = 0;
    for (const auto& c : kMalformed) {
        SCOPED_TRACE(c.name);
        // Numbered names, bad1.json, bad2.json and so on, give each row its own path, so a message
        // about an earlier row's file cannot pass the check below.
        const auto file = content.write("bad" + std::to_string(++n) + ".json", c.json);
        // A new capture for each row keeps the lines of earlier rows out of this one.
        CapturedLog log;
        EXPECT_EQ(loadAnimatorController(file), nullptr);
        const std::vector<LogLine> lines = log.lines();
        // Fatal because back() on an empty vector is undefined; it ends the whole test, leaving
        // later rows unchecked.
        ASSERT_FALSE(lines.empty());
        const std::string& message = lines.back().message;
        EXPECT_EQ(lines.back().level, LogLevel::Error);
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.expectedInMessage), std::string::npos) << message;
    }
    // A file that does not exist has no JSON to put in the table, so it is checked apart, and only
    // for its path in the log.
    CapturedLog log;
    EXPECT_EQ(loadAnimatorController(content.path() / "absent.json"), nullptr);
    EXPECT_TRUE(log.contains((content.path() / "absent.json").string()));
}

}  // namespace
