/*
 * Drives buttons, sliders and text fields with injected touches, text and keys, and checks which
 * listeners fire and which touches are left to the game. The tests build their controls under a
 * canvas, inject input and let `engine.step()` carry it to the UI, so a bare move or text
 * injection is followed by a step before anything is checked. Touch positions are window pixels
 * counted from the top left, while box sizes and offsets are design units with y upwards, two
 * units to a pixel. Listeners append to logs, so both the events and their order are compared.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_test;

namespace {

class UiButtons : public UiFixture {
protected:
    /// A 400 x 200 button at the centre of its own canvas, logging into `log`.
    Button& makeButton(std::vector<std::string>& log, const std::string& name, int canvasOrder, Vec2 offset = {}) {
        // At two units per pixel the box covers 200 x 100 window pixels; with no offset that is x
        // 380..580 and y 220..320, around `kCentre`.
        GameObject& object = makeBox(makeCanvas(canvasOrder), name, {400, 200}, offset);
        Button& button = object.addComponent<Button>();
        // The listeners hold `log` by reference, so it has to outlive the events they hear, but
        // copy `name`, which may be a temporary that ends with this call.
        button.onClick().add([&log, name] { log.push_back(name + " click"); });
        button.onPressed().add([&log, name] { log.push_back(name + " pressed"); });
        button.onReleased().add([&log, name] { log.push_back(name + " released"); });
        return button;
    }
    static constexpr Vec2 kCentre{480, 270};
};

// Fixes the order the other tests rely on: pressed as the finger goes down, then released and
// finally click as it lifts.
TEST_F(UiButtons, ATapOnAButtonPressesReleasesAndClicks) {
    std::vector<std::string> log;
    Button& button = makeButton(log, "play", 1);
    press(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"play pressed"}));
    EXPECT_TRUE(button.isPressed());
    EXPECT_TRUE(ui.pressWasTakenByUi());
    EXPECT_FALSE(ui.gameTouchPressed());
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"play pressed", "play released", "play click"}));
    EXPECT_FALSE(button.isPressed());
}

// A click needs both ends of the touch on the button. {900, 500} lies far outside its 380..580 by
// 220..320 pixels, so each half of the test breaks one end.
TEST_F(UiButtons, AReleaseOffTheButtonDoesNotClick) {
    std::vector<std::string> log;
    makeButton(log, "play", 1);
    press(kCentre);
    input.injectTouchMove(0, {900, 500});
    engine.step();
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"play pressed", "play released"}));
    // A press beside it and a release on it does not click either: the game had that press.
    log.clear();
    press({900, 500});
    EXPECT_TRUE(ui.gameTouchPressed());
    input.injectTouchMove(0, kCentre);
    engine.step();
    release();
    EXPECT_TRUE(log.empty());
}

// Switching interaction off suppresses only the click. The button still takes the touch and
// reports pressed and released, so the tap does not fall through to what lies behind.
TEST_F(UiButtons, ANonInteractableButtonTakesThePressButNeverClicks) {
    std::vector<std::string> log;
    Button& button = makeButton(log, "buy", 1);
    button.setInteractable(false);
    tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"buy pressed", "buy released"}));
    // A click made from code obeys the same switch: the log stays at its two touch entries until
    // interaction is turned on again.
    button.click();
    EXPECT_EQ(log.size(), 2u);
    button.setInteractable(true);
    button.click();
    EXPECT_EQ(log.back(), "buy click");
}

TEST_F(UiButtons, ClickListenersCanBeRemovedAndCleared) {
    std::vector<std::string> log;
    Button& button = makeButton(log, "ok", 1);
    int extra = 0;
    const auto id = button.onClick().add([&extra] { ++extra; });
    tap(kCentre);
    EXPECT_EQ(extra, 1);
    // The id returned by `add` is good for one removal: the first call finds the listener and
    // returns true, the second finds nothing and returns false.
    EXPECT_TRUE(button.onClick().remove(id));
    EXPECT_FALSE(button.onClick().remove(id));
    tap(kCentre);
    EXPECT_EQ(extra, 1);
    // Two taps so far, two entries: taking out the extra listener left the one from `makeButton`
    // in place.
    EXPECT_EQ(std::count(log.begin(), log.end(), "ok click"), 2);
    button.onClick().clear();
    tap(kCentre);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ok click"), 2);
    // A listener that removes itself while being called runs once.
    UiEvent<>::Id self = 0;
    int once = 0;
    // `self` is captured by reference because its value exists only once `add` has returned. The
    // taps come later, so the listener then reads its own id and can remove itself during the
    // call.
    self = button.onClick().add([&] {
        ++once;
        button.onClick().remove(self);
    });
    tap(kCentre);
    tap(kCentre);
    EXPECT_EQ(once, 1);
}

TEST_F(UiButtons, TheTopmostCanvasTakesThePressFirst) {
    std::vector<std::string> log;
    // Created top first: the draw order, not the creation order, decides.
    makeButton(log, "dialog", 5);
    makeButton(log, "hud", 2);
    tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog pressed", "dialog released", "dialog click"}));
}

// `first` and `second` cover the same square, and `child of first` lies over `first`. The tap goes
// to `second` because a later sibling covers the whole subtree of an earlier one, children
// included.
TEST_F(UiButtons, WithinACanvasTheLaterSiblingAndTheChildAreOnTop) {
    std::vector<std::string> log;
    GameObject& root = makeCanvas(1);
    const auto addButton = [&](GameObject& parent, const std::string& name, Vec2 size) -> GameObject& {
        GameObject& object = makeBox(parent, name, size);
        object.addComponent<Button>().onClick().add([&log, name] { log.push_back(name); });
        return object;
    };
    GameObject& first = addButton(root, "first", {400, 400});
    addButton(root, "second", {400, 400});
    addButton(first, "child of first", {100, 100});
    tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
    // A label on a button is not a control: the press goes to the button under it.
    log.clear();
    GameObject& third = addButton(root, "third", {400, 400});
    GameObject& label = makeBox(third, "label", {300, 100});
    // Even with touch blocking on, the label does not swallow the press, since the button it
    // belongs to is its parent in the tree.
    label.getComponent<RectTransform>()->setBlocksTouches(true);
    label.addComponent<Text>().setText("Mua");
    tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));
}

TEST_F(UiButtons, AnUntakenTapGoesToTheGameAndBlockersStopIt) {
    std::vector<std::string> log;
    GameObject& root = makeCanvas(1);
    // Offset {-700, 350} puts the centre at design (260, 890), which is window pixels 80..180
    // across and 45..145 down, well away from the taps below.
    makeBox(root, "pause", {200, 200}, {-700, 350}).addComponent<Button>();
    // The panel is centred at design (1460, 540) and covers window pixels 580..880 by 170..370, so
    // {730, 270} is its middle.
    GameObject& panel = makeBox(root, "panel", {600, 400}, {500, 0});
    tap({100, 450});  // over nothing
    EXPECT_FALSE(ui.pressWasTakenByUi());
    press({100, 450});
    EXPECT_TRUE(ui.gameTouchPressed());
    EXPECT_FALSE(ui.touchIsOnUi(0));
    release();
    EXPECT_FALSE(ui.gameTouchPressed());  // only the frame it went down in

    press({730, 270});  // over the panel, which does not block: the game's
    EXPECT_TRUE(ui.gameTouchPressed());
    release();
    // The same press now belongs to the UI although the panel has no control on it: the flag alone
    // is enough to keep a touch from the game.
    panel.getComponent<RectTransform>()->setBlocksTouches(true);
    press({730, 270});
    EXPECT_FALSE(ui.gameTouchPressed());
    EXPECT_TRUE(ui.pressWasTakenByUi());
    EXPECT_TRUE(ui.touchIsOnUi(0));
    release();
    // An inactive canvas takes nothing.
    root.setActive(false);
    press({730, 270});
    EXPECT_TRUE(ui.gameTouchPressed());
    release();
}

// Touches are tracked by finger id. Finger 0 holds the button while finger 1 lands on empty screen
// and goes to the game, and neither changes the owner of the other.
TEST_F(UiButtons, ATouchOnAButtonStaysWithItWhileASecondFingerJumps) {
    std::vector<std::string> log;
    makeButton(log, "pause", 1, {-700, 350});
    press({50, 50}, 0);  // the pause button's corner of the screen
    EXPECT_TRUE(ui.pressWasTakenByUi());
    press({600, 400}, 1);
    EXPECT_TRUE(ui.gameTouchPressed());
    EXPECT_TRUE(ui.touchIsOnUi(0));
    EXPECT_FALSE(ui.touchIsOnUi(1));
    // Lifting finger 0 where it went down still clicks, although finger 1 is down elsewhere.
    release(std::nullopt, 0);
    EXPECT_EQ(log.back(), "pause click");
}

TEST_F(UiButtons, AScaledButtonIsTouchedWhereItIsDrawn) {
    std::vector<std::string> log;
    Button& button = makeButton(log, "jelly", 1);  // window pixels 380..580 across
    const Vec2 beside{590, 270};
    tap(beside);
    EXPECT_TRUE(log.empty());
    // Scaling by 1.25 grows the button from 400 x 200 to 500 x 250 units about its centre: 960 -
    // 250 = 710 and 540 - 125 = 415. In window pixels it then spans 355..605, so `beside` at 590
    // is inside.
    button.onPressed().add([&button] { button.transform().setLocalScale({1.25f, 1.25f, 1}); });
    button.onReleased().add([&button] { button.transform().setLocalScale({1, 1, 1}); });
    press(kCentre);
    EXPECT_EQ(*ui.rectOf(button.gameObject()), (UiRect{710, 415, 500, 250}));
    input.injectTouchMove(0, beside);  // still on the swollen button
    engine.step();
    release();
    // The released listener has already shrunk the button to 380..580 when the click arrives, so
    // whether the finger is on the button must be settled before that listener runs.
    EXPECT_EQ(log.back(), "jelly click");
}

// Deactivating the object ends the press at once, without a step and without a click. The later
// finger lift must not report a second release.
TEST_F(UiButtons, AButtonDisabledWhilePressedIsReleased) {
    std::vector<std::string> log;
    Button& button = makeButton(log, "x", 1);
    press(kCentre);
    button.gameObject().setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"x pressed", "x released"}));
    release();
    EXPECT_EQ(log.size(), 2u);
}

class UiSliders : public UiFixture {};

// Five calls give two notifications: 0.25 and 1.0. Repeated values are dropped after clamping, and
// `setValueWithoutNotify` changes the value silently.
TEST_F(UiSliders, ListenersHearChangesOnly) {
    GameObject& object = makeBox(makeCanvas(1), "volume", {1000, 100});
    Slider& slider = object.addComponent<Slider>();
    std::vector<float> heard;
    slider.onValueChanged().add([&heard](float v) { heard.push_back(v); });
    slider.setValue(0.25f);
    slider.setValue(0.25f);
    slider.setValue(2.0f);  // clamped to 1
    slider.setValue(1.0f);  // the same after clamping
    slider.setValueWithoutNotify(0.5f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);

    slider.setRange(10.0f, 0.0f);  // swapped
    EXPECT_FLOAT_EQ(slider.minValue(), 0.0f);
    EXPECT_FLOAT_EQ(slider.maxValue(), 10.0f);
    // The value 0.5 survives the change of range, so its share of 0..10 is 0.5 / 10 = 0.05.
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.05f);
}

TEST_F(UiSliders, PressAndDragSetTheValueAndMoveTheFill) {
    GameObject& object = makeBox(makeCanvas(1), "volume", {1000, 100});
    GameObject& fill = makeBox(object, "fill", {0, 0});
    auto& fillRect = *fill.getComponent<RectTransform>();
    // Anchors at the parent's corners with zero size make the fill cover the whole slider. The
    // slider then shows its value by moving the right anchor, which the checks on `anchorMax().x`
    // read.
    fillRect.setAnchors({0, 0}, {1, 1});
    Slider& slider = object.addComponent<Slider>();
    slider.setFill(&fillRect);
    std::vector<float> heard;
    slider.onValueChanged().add([&heard](float v) { heard.push_back(v); });
    // The track spans design x 460..1460, window pixels 230..730.
    press({355, 270});
    // (355 - 230) / 500 = 0.25, and the move to 605 gives 375 / 500 = 0.75.
    EXPECT_NEAR(slider.value(), 0.25f, 1e-3f);
    input.injectTouchMove(0, {605, 270});
    engine.step();
    EXPECT_NEAR(slider.value(), 0.75f, 1e-3f);
    input.injectTouchMove(0, {900, 270});  // past the end
    engine.step();
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    release();
    // One entry each for 0.25, 0.75 and 1.0; lifting the finger adds none because the value does
    // not change.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FLOAT_EQ(fillRect.anchorMax().x, 1.0f);
    slider.setValue(0.5f);
    EXPECT_FLOAT_EQ(fillRect.anchorMax().x, 0.5f);

    slider.setInteractable(false);
    // Pixel 300 would mean 0.14 on an interactable slider.
    tap({300, 270});
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
}

class UiTextFields : public UiFixture {
protected:
    // Builds the field with separate text and placeholder children, which it is told about through
    // setters. `changes` and `submitted` record its events for the tests to compare.
    UiTextFields() {
        GameObject& object = makeBox(makeCanvas(1), "name", {800, 120});
        view = &makeBox(object, "text", {780, 100}).addComponent<Text>();
        hint = &makeBox(object, "hint", {780, 100}).addComponent<Text>();
        hint->setText("Tên của bạn");
        field = &object.addComponent<InputField>();
        field->setTextView(view);
        field->setPlaceholder(hint);
        field->onValueChanged().add([this](const std::string& t) { changes.push_back(t); });
        field->onSubmit().add([this](const std::string& t) { submitted.push_back(t); });
    }

    // The string arrives as a single input, so a focused field with room for it reports one change
    // however many letters it holds.
    void type(const std::string& utf8) {
        input.injectText(utf8);
        engine.step();
    }
    // Down and up get a frame each, so a later call with the same name is a fresh press.
    void key(const char* name) {
        input.injectKey(name, true);
        engine.step();
        input.injectKey(name, false);
        engine.step();
    }

    std::vector<std::string> changes, submitted;
    Text* view = nullptr;
    Text* hint = nullptr;
    InputField* field = nullptr;
};

TEST_F(UiTextFields, ATapFocusesTypingAndBackspaceEditByLetter) {
    type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    tap({480, 270});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(ui.focusedField(), field);
    EXPECT_TRUE(SDL_IsTextInputActive());
    type("Minh ");
    type("Đức");
    EXPECT_EQ(field->text(), "Minh Đức");
    EXPECT_EQ(view->text(), "Minh Đức");
    EXPECT_FALSE(hint->gameObject().activeSelf());
    key("Backspace");  // one letter of two bytes
    EXPECT_EQ(field->text(), "Minh Đứ");
    // One entry per edit that took effect; the text typed before the field had focus left none.
    EXPECT_EQ(changes, (std::vector<std::string>{"Minh ", "Minh Đức", "Minh Đứ"}));
    // Return submits the current text and also gives up focus, which switches off SDL's text
    // input.
    key("Return");
    EXPECT_EQ(submitted, (std::vector<std::string>{"Minh Đứ"}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(UiTextFields, ATapElsewhereTakesTheKeyboardAway) {
    tap({480, 270});
    ASSERT_TRUE(field->isFocused());
    // {50, 50} is outside the field, which covers window pixels 280..680 by 240..300.
    tap({50, 50});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ui.focusedField(), nullptr);
    type("x");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(hint->gameObject().activeSelf());
}

// Lengths are in letters, not bytes: the five letters of "mậtkh" take seven bytes in UTF-8. Input
// over the limit is cut to fit rather than refused as a whole.
TEST_F(UiTextFields, LimitAndPasswordMaskCountLetters) {
    field->setCharacterLimit(5);
    field->setContentType(InputContentType::password);
    field->focus();
    type("mậtkhẩu");
    EXPECT_EQ(field->text(), "mậtkh");
    // Only the view is masked, with one bullet per letter; `text()` still returns the real
    // content.
    EXPECT_EQ(view->text(), "•••••");
    type("z");
    EXPECT_EQ(field->text(), "mậtkh");
    key("Backspace");
    EXPECT_EQ(view->text(), "••••");
    field->setText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Lowering the limit trims text that is already there, without waiting for the next edit.
    field->setCharacterLimit(2);
    EXPECT_EQ(field->text(), "ab");
}

}  // namespace
