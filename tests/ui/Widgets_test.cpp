/*
 * Tests of the small interface widgets, each driven through its component's public surface or
 * through simulated presses. The two frame rate tests need no scene. The others build an object,
 * mostly inactive at first, wire the widget's fields and then activate it, since activation is the
 * moment a widget reads its state and attaches its listeners. Toggling active off and on again
 * stands for hiding and showing. The slider tests also share a settings store and an audio
 * manager, so a value can be followed from slider to manager to store and back.
 */
#include <gtest/gtest.h>

#include "../engine/AudioTestSupport.h"
#include "../engine/UiFixture.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "services/AudioMng.h"
#include "ui/widgets/BtnHideInp.h"
#include "ui/widgets/FPS.h"
#include "ui/widgets/JellyButton.h"
#include "ui/widgets/SafeAreaPanel.h"
#include "ui/widgets/SldAudio.h"
#include "ui/widgets/UIFps.h"

namespace {

using namespace engine;

// The text is cut after four characters, not rounded: 59.87654 gives "59.8", where rounding would
// give 59.9. The decimal point counts as a character, so 120.25 keeps a trailing point, and
// shorter numbers are not padded.
TEST(FpsLabel, ShowsFourCharactersOfTheRateAtMost) {
    const std::pair<float, const char*> cases[] = {
        {59.87654f, "59.8 FPS"}, {60.0f, "60 FPS"}, {7.5f, "7.5 FPS"}, {120.25f, "120. FPS"}, {0.0f, "0 FPS"}};
    for (const auto& [rate, label] : cases) EXPECT_EQ(UIFps::label(rate), label) << rate;
}

TEST(FpsMeter, AveragesThePerFrameRatesOverEachInterval) {
    FPS meter;
    // The meter is a bare object in no scene, so the test starts its countdown by hand.
    meter.timeleft = meter.updateInterval;
    for (int i = 0; i < 14; ++i) meter.count(1.0f / 30.0f, 1.0f);  // 0.467 s: not yet
    EXPECT_EQ(meter.GetFPS(), 0.0f);
    meter.count(1.0f / 60.0f, 1.0f);
    meter.count(1.0f / 60.0f, 1.0f);
    // The mean is taken over rates, not as frames over time: (420 + 180) / 17 is about 35.3, while
    // 17 frames in 0.517 s would give 32.9.
    meter.count(1.0f / 60.0f, 1.0f);  // past 0.5 s: the mean of 14 x 30 and 3 x 60
    EXPECT_NEAR(meter.GetFPS(), (14 * 30.0f + 3 * 60.0f) / 17.0f, 0.01f);
    EXPECT_EQ(meter.frames, 0);
    EXPECT_FLOAT_EQ(meter.timeleft, meter.updateInterval);

    // Thirty frames of 1/60 s only just fill half a second, so the 31st carries the countdown past
    // zero. Each frame adds 0.5 x 60 = 30 to the sum, while the countdown runs on the unscaled
    // frame time.
    for (int i = 0; i < 31; ++i) meter.count(1.0f / 60.0f, 0.5f);
    EXPECT_NEAR(meter.GetFPS(), 30.0f, 0.01f) << "the rate is scaled by the time scale";
}

class Widgets : public ui_test::UiFixture {};

TEST_F(Widgets, AJellyButtonSwellsWhilePressedUnlessItCannotBePressed) {
    GameObject& canvas = makeCanvas(1);
    GameObject& object = makeBox(canvas, "button", {200, 200});
    object.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    ui::Button& button = object.addComponent<ui::Button>();
    object.addComponent<JellyButton>();
    engine.step();
    press({480, 270});
    // Swelling adds 0.25 to each axis and does not multiply: 2 becomes 2.25 and the z of 1 becomes
    // 1.25.
    EXPECT_EQ(object.transform().localScale(), (Vec3{2.25f, 2.25f, 1.25f}));
    release();
    EXPECT_EQ(object.transform().localScale(), (Vec3{2.0f, 2.0f, 1.0f}));

    button.setInteractable(false);
    press({480, 270});
    EXPECT_EQ(object.transform().localScale(), (Vec3{2.0f, 2.0f, 1.0f}));
    // A release without a swelling before it must not take the 0.25 off, which would leave 1.75.
    release();
    EXPECT_EQ(object.transform().localScale(), (Vec3{2.0f, 2.0f, 1.0f}));
}

TEST_F(Widgets, AHideInputButtonShownManyTimesTogglesTheFieldOncePerPress) {
    GameObject& canvas = makeCanvas(1);
    ui::InputField& field = makeBox(canvas, "field", {400, 80}).addComponent<ui::InputField>();
    GameObject& object = makeBox(canvas, "hide", {80, 80});
    // Inactive while it is put together, so that both fields are set before the widget is first
    // shown.
    object.setActive(false);
    ui::Button& button = object.addComponent<ui::Button>();
    BtnHideInp& hide = object.addComponent<BtnHideInp>();
    hide.inp = &field;
    hide.btn = &button;
    for (int i = 0; i < 3; ++i) {
        object.setActive(true);
        object.setActive(false);
    }
    EXPECT_EQ(button.onClick().size(), 0u) << "a hidden button listens to nothing";
    // This is the fourth showing. A listener left over from each would toggle the field four times
    // and bring it back to false, so the check below would fail.
    object.setActive(true);
    button.click();
    EXPECT_TRUE(field.hideMobileInput()) << "toggled once, not once per showing";
}

TEST(SafeArea, APanelIsAnchoredToTheSafeAreaOnActivation) {
    Engine engine;
    ui::UiSystem ui{{1080.0f, 2400.0f}};
    ui.install(engine, nullptr);
    // The rectangle starts 200 px from the top and is 2100 px high, which leaves 2400 - 200 - 2100
    // = 100 px below it. The panel counts y from the bottom, so it keeps y = 100, and its anchors
    // are 100 / 2400 = 0.0417 and 2200 / 2400 = 0.9167.
    ui.setSafeArea(RectF{0.0f, 200.0f, 1080.0f, 2100.0f});  // from the top: 100 px off the bottom
    GameObject& object = engine.scene().createObject("safe", nullptr, false);
    ui::RectTransform& rect = object.addComponent<ui::RectTransform>();
    SafeAreaPanel& panel = object.addComponent<SafeAreaPanel>();
    panel.panel = &rect;
    object.setActive(true);
    EXPECT_EQ(panel.lastRect, (RectF{0.0f, 100.0f, 1080.0f, 2100.0f}));
    EXPECT_NEAR(rect.anchorMin().x, 0.0f, 1e-6f);
    EXPECT_NEAR(rect.anchorMin().y, 0.0417f, 1e-4f);
    EXPECT_NEAR(rect.anchorMax().x, 1.0f, 1e-6f);
    EXPECT_NEAR(rect.anchorMax().y, 0.9167f, 1e-4f);

    // Anchors that the safe area would never give show whether the second activation writes them
    // again.
    rect.setAnchors({0.2f, 0.2f}, {0.8f, 0.8f});  // the same safe area again changes nothing
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(rect.anchorMin(), (Vec2{0.2f, 0.2f}));
}

// Gives each test a store in a folder of its own, so volumes start at their defaults. Members are
// destroyed in reverse order: the engine and its components go before the store, and the store
// before its folder.
struct VolumeSliders : ::testing::Test {
    AudioDevice device{test::headlessAudio()};
    test::TempDir dir;
    std::unique_ptr<SettingsStore> store = SettingsStore::open(dir.path());
    Engine engine;

    VolumeSliders() { SettingsStore::install(store.get()); }
    // The installed pointer does not own the store, so it is cleared before the member is
    // destroyed.
    ~VolumeSliders() override { SettingsStore::install(nullptr); }

    // The manager is activated last, with its sound source already set, because activation reads
    // the stored volumes. Tests call this before they make a slider.
    AudioMng& audio() {
        GameObject& object = engine.scene().createObject("audio", nullptr, false);
        AudioMng& manager = object.addComponent<AudioMng>();
        manager.sound = engine.scene().createObject("sound", &object.transform()).addComponent<AudioSource>();
        object.setActive(true);
        return manager;
    }
    ui::Slider& slider(Audio channel, float value) {
        GameObject& object = engine.scene().createObject("slider", nullptr, false);
        ui::Slider& sld = object.addComponent<ui::Slider>();
        // Set silently and before the audio widget exists, so a different value after activation
        // can only come from that widget.
        sld.setValueWithoutNotify(value);
        object.addComponent<SldAudio>().audio = channel;
        object.setActive(true);
        return sld;
    }
};

TEST_F(VolumeSliders, ShowTheStoredVolumeAndStoreWhatTheyAreMovedTo) {
    AudioMng& manager = audio();
    manager.setValue(Audio::Sound, 0.3f);
    manager.setValue(Audio::Music, 0.6f);
    EXPECT_FLOAT_EQ(slider(Audio::Sound, 1.0f).value(), 0.3f);
    EXPECT_FLOAT_EQ(slider(Audio::Music, 1.0f).value(), 0.6f);
    EXPECT_FLOAT_EQ(slider(Audio::Theme, 0.7f).value(), 1.0f) << "the stored theme volume, full at first";

    ui::Slider& sound = slider(Audio::Sound, 0.0f);
    sound.setValue(0.8f);
    EXPECT_FLOAT_EQ(manager.GetData().sound, 0.8f);
    manager.gameObject().setActive(false);
    manager.gameObject().setActive(true);  // reads the stored volumes again
    EXPECT_FLOAT_EQ(manager.GetData().sound, 0.8f) << "saved";
}

TEST_F(VolumeSliders, ShowingASliderStoresNothing) {
    AudioMng& manager = audio();
    manager.setValue(Audio::Theme, 0.4f);
    const Audio channels[] = {Audio::Sound, Audio::Music, Audio::Theme, Audio::All};
    // The start value of 0.9 matches no stored volume, so any write caused by showing a slider,
    // the one for all channels included, would be seen below.
    for (const Audio channel : channels) slider(channel, 0.9f);
    EXPECT_FLOAT_EQ(manager.GetData().theme, 0.4f) << "a theme slider shown once must not store 0";
    EXPECT_FLOAT_EQ(manager.GetData().sound, 1.0f);
    EXPECT_FLOAT_EQ(manager.GetData().music, 1.0f);

    manager.gameObject().setActive(false);
    manager.gameObject().setActive(true);  // what the store holds
    EXPECT_FLOAT_EQ(manager.GetData().theme, 0.4f);
    EXPECT_FLOAT_EQ(manager.GetData().sound, 1.0f);
}

TEST_F(VolumeSliders, ASliderShownManyTimesHasOneListener) {
    AudioMng& manager = audio();
    ui::Slider& sound = slider(Audio::Sound, 1.0f);
    for (int i = 0; i < 3; ++i) {
        sound.gameObject().setActive(false);
        sound.gameObject().setActive(true);
    }
    EXPECT_EQ(sound.onValueChanged().size(), 1u);
    sound.setValue(0.5f);
    EXPECT_FLOAT_EQ(manager.GetData().sound, 0.5f);

    sound.gameObject().setActive(false);
    EXPECT_EQ(sound.onValueChanged().size(), 0u) << "a hidden slider stores nothing";
}

}  // namespace
