/*
 * Tests that dialogs written as JSON turn into working UI objects, and that mistakes in them are
 * reported. The fixture writes layouts, a sprite and a short video into a temporary content
 * folder; the library loads a layout as a template, and instantiating it builds the object tree in
 * the engine's scene. The first test reads values back from the components, then taps and draws
 * the dialog to see that its parts are wired together. The second loads a faulty layout and looks
 * for each mistake in the library's error list.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "UiTestVideo.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoClip.h"
#include "engine/ui/VideoPlayer.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_test;

namespace {

// A dialog layout as the game authors them: a canvas, a dimmed backdrop that blocks the
// game's taps, a panel with a title, a button with its label, a slider, a text field and a list.
constexpr const char* kPauseLayout = R"({
  "name": "UIPause",
  "components": [{"type": "Canvas", "sortOrder": 3}],
  "children": [
    {"name": "backdrop", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "blocksTouches": true},
      {"type": "Image", "color": "#00000080"}]},
    {"name": "panel", "components": [
      {"type": "RectTransform", "sizeDelta": [900, 700], "anchorToSafeArea": true},
      {"type": "Image", "sprite": "sprites/panel.svg", "color": [1, 1, 1, 1]}],
     "children": [
      {"name": "title", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 120]},
        {"type": "Text", "text": "Tạm dừng", "style": {"fontSize": 72, "color": "#FFD040", "outlineWidth": 4,
                                                       "horizontal": "center", "vertical": "top"}}]},
      {"name": "resume", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 140], "anchoredPosition": [0, -50]},
        {"type": "Image", "sprite": "sprites/panel.svg"},
        {"type": "Button", "interactable": true}],
       "children": [
        {"name": "label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Chơi tiếp", "style": {"fontSize": 56}}]}]},
      {"name": "volume", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 60], "anchoredPosition": [0, 150]},
        {"type": "Slider", "value": 0.8, "fill": "panel/volume/fill"}],
       "children": [{"name": "fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                                    {"type": "Image", "fillMethod": "radial360", "fillAmount": 0.5}]}]},
      {"name": "name", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 80], "anchoredPosition": [0, -250]},
        {"type": "InputField", "characterLimit": 12, "contentType": "password", "textView": "panel/name/text"}],
       "children": [{"name": "text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "list", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 300], "anchoredPosition": [340, 0]},
        {"type": "ScrollList", "itemTemplate": "ui/row.json", "itemHeight": 100, "spacing": 10}]},
      {"name": "intro", "components": [
        {"type": "RectTransform"},
        {"type": "VideoPlayer", "clip": "video/intro.avi", "loop": true, "useRealTime": false}]}
     ]}
  ]
})";

// The list in the dialog names this template as "ui/row.json", so it has to be written under that
// path.
constexpr const char* kRow = R"({"name": "row", "components": [{"type": "RectTransform"}, {"type": "Image"}]})";

class UiContent : public UiFixture {
protected:
    // The base fixture is constructed first, so its temporary folder exists by the time the
    // library is given a path in it. The files are written afterwards, before a test loads
    // anything.
    UiContent() : library(art.path() / "content") {
        content::addEngineContent(library);
        art.write("content/ui/pause.json", kPauseLayout);
        art.write("content/ui/row.json", kRow);
        art.write("content/sprites/panel.svg", render_test::squareSvg("#3060c0"));
        std::filesystem::create_directories(art.path() / "content/video");
        // An empty string means success; otherwise the returned text shows up in the failure. The
        // arguments 4 and 10 give the 0.4 seconds checked later: 4 frames at 10 a second.
        EXPECT_EQ(writeTestVideo(art.path() / "content/video/intro.avi", 4, 10), "");
    }

    content::ContentLibrary library;
};

TEST_F(UiContent, ADialogLayoutTemplateBuildsAWorkingDialog) {
    const auto layout = library.assets().load<content::Template>("ui/pause.json");
    // Listed before the assertion below, which would end the test without saying why the load
    // failed. An error also fails the test when a template is returned all the same.
    for (const auto& e : library.errors()) ADD_FAILURE() << e.file << ": " << e.problem;
    ASSERT_TRUE(layout);
    GameObject& dialog = layout->instantiate(engine.scene());
    EXPECT_EQ(dialog.getComponent<Canvas>()->sortOrder(), 3);

    const Text* const title = dialog.findChild("title")->getComponent<Text>();
    EXPECT_EQ(title->text(), "Tạm dừng");
    EXPECT_EQ(title->style().fontSize, 72.0f);
    EXPECT_EQ(title->style().vertical, VerticalAlign::top);
    // The green byte of "#FFD040" is D0, or 208, and colours are held as fractions of 255.
    EXPECT_FLOAT_EQ(title->style().color.g, 208.0f / 255.0f);

    // The design screen is 1920 x 1080 with y counted upwards here. The button's centre is 50
    // units below the middle, so its corner is at x = 960 - 200 = 760 and y = 540 - 50 - 70 = 420.
    EXPECT_EQ(*ui.rectOf(*dialog.findChild("resume")), (UiRect{760, 420, 400, 140}));
    EXPECT_EQ(dialog.findChild("fill")->getComponent<Image>()->fillMethod(), FillMethod::radial360);
    Slider& volume = *dialog.findChild("volume")->getComponent<Slider>();
    EXPECT_FLOAT_EQ(volume.value(), 0.8f);
    // The layout gives the fill an anchorMax of 1; the slider found it by its path and replaced
    // that with its own value.
    EXPECT_FLOAT_EQ(dialog.findChild("fill")->getComponent<RectTransform>()->anchorMax().x, 0.8f);  // the slider's fill
    InputField& field = *dialog.findChild("name")->getComponent<InputField>();
    EXPECT_EQ(field.characterLimit(), 12);
    field.setText("abc");
    // Looked up in two steps, so that the search for "text" starts at the field. The password type
    // shows one bullet for each of the three characters.
    EXPECT_EQ(dialog.findChild("name")->findChild("text")->getComponent<Text>()->text(), "•••");
    ScrollList& list = *dialog.findChild("list")->getComponent<ScrollList>();
    // Far more rows than fit, so the height of the list and not the number of rows decides how
    // many views are made.
    list.setup(20);
    EXPECT_EQ(list.viewCount(), 4);  // 300 units of 110-unit rows: 3 in sight, one more
    VideoPlayer& intro = *dialog.findChild("intro")->getComponent<VideoPlayer>();
    // The tolerance leaves room for the length to be off by one frame, which is 0.1 seconds.
    EXPECT_NEAR(intro.lengthSeconds(), 0.4, 0.11);

    int clicks = 0;
    dialog.findChild("resume")->getComponent<Button>()->onClick().add([&clicks] { ++clicks; });
    engine.step();
    tap({480, 270 + 25});  // the resume button, 50 units below the centre
    EXPECT_EQ(clicks, 1);
    // The panel is 900 x 700 units, so it starts at window pixel (255, 95), and this press meets
    // the backdrop alone. Both flags are read while the finger is still down, before release()
    // steps another frame.
    press({20, 20});  // the backdrop: the game never sees it
    EXPECT_FALSE(ui.gameTouchPressed());
    EXPECT_TRUE(ui.pressWasTakenByUi());
    release();
    const auto shot = frame();
    // The panel's blue is C0, about 0.75, while the backdrop is black. This pixel is within the
    // panel, which spans 95 to 445 down, and above the slider, which starts at 180.
    EXPECT_GT(shot->pixel(480, 150).b, 0.5f);  // the panel is drawn
}

// One layout holds three separate mistakes: a field Text does not know, a clip with no file, and a
// fill method that does not exist.
TEST_F(UiContent, UnknownFieldsAndMissingVideosAreReported) {
    art.write("content/ui/bad.json", R"({"name": "bad", "components": [
        {"type": "Text", "colour": "#FFFFFF"},
        {"type": "VideoPlayer", "clip": "video/none.mp4"},
        {"type": "Image", "fillMethod": "spiral"}]})");
    // A faulty layout must give no template at all, not one with the bad parts left out.
    EXPECT_FALSE(library.assets().load<content::Template>("ui/bad.json"));
    // The messages are joined so that the checks depend neither on their order nor on which entry
    // names which mistake. All three must be there after a single load.
    std::string all;
    for (const auto& e : library.errors()) all += e.problem + "\n";
    EXPECT_NE(all.find("colour"), std::string::npos) << all;
    EXPECT_NE(all.find("none.mp4"), std::string::npos) << all;
    EXPECT_NE(all.find("spiral"), std::string::npos) << all;
}

}  // namespace
