// The settings dialog as authored: the two layouts, sign-out, copying the user id and the
// three volume sliders.
#include <gtest/gtest.h>

#include <string>

#include "AccountFixture.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Slider.h"
#include "services/Audio.h"
#include "ui/widgets/SldAudio.h"

namespace {

using account_test::AccountFixture;

struct Setting : AccountFixture {
    // Checks both layouts with one flag: the register and sign-in buttons are shown exactly when
    // the sign-out and copy buttons are not. The last check looks at the parent of the id label,
    // since the label is hidden together with the box around it.
    void expectSignedIn(const UISetting& setting, bool signedIn) {
        EXPECT_EQ(shown(setting.btnReg), !signedIn);
        EXPECT_EQ(shown(setting.btnSign), !signedIn);
        EXPECT_EQ(shown(setting.btnExit), signedIn);
        EXPECT_EQ(shown(setting.btnCopy), signedIn);
        ASSERT_TRUE(setting.txtToken);
        EXPECT_EQ(setting.txtToken->gameObject().parent()->activeInHierarchy(), signedIn);
    }
};

// The first dialog is closed before the sign-in, so the second one has to choose its layout from
// the account as it opens.
TEST_F(Setting, ShowsTheSignedOutLayoutWithoutAnAccountAndTheUserIdWithOne) {
    UISetting& setting = openSetting();
    expectSignedIn(setting, false);
    UISetting::Close();
    step();
    game->signIn("tok-1", "u-2f90");
    UISetting& again = openSetting();
    expectSignedIn(again, true);
    EXPECT_EQ(again.txtToken->text(), "u-2f90");
    // Looks through every text in the scene, not just this dialog, so a label elsewhere that
    // showed the token would be found too.
    for (const engine::ui::Text* text : engine->scene().findAll<engine::ui::Text>())
        EXPECT_EQ(text->text().find("tok-1"), std::string::npos) << "the token is never on screen";
}

TEST_F(Setting, SignOutReturnsToTheSignedOutLayoutAndClearsTheStoredAccount) {
    game->signIn("tok-1", "u-2f90");
    UISetting& setting = openSetting();
    // No frame runs between the click and the checks: the layout and the account must both have
    // changed by the time the click returns.
    setting.btnExit->click();
    expectSignedIn(setting, false);
    EXPECT_EQ(game->getUserId(), std::nullopt);
    EXPECT_EQ(game->getSignToken(), std::nullopt);
    // A second launch reads the cleared record.
    GameMng& next = engine->scene().createObject("GameMng2").addComponent<GameMng>();
    step();
    EXPECT_EQ(next.getUserId(), std::nullopt);
}

TEST_F(Setting, CopyPutsTheUserIdOnTheClipboardAndAnEmptyLabelCopiesNothing) {
    game->signIn("tok-1", "u-2f90");
    UISetting& setting = openSetting();
    // A known text is put on the clipboard first, so a copy that wrongly wrote an empty string
    // would show up as a change.
    ASSERT_TRUE(engine::setClipboardText("before"));
    setting.txtToken->setText("");
    setting.btnCopy->click();
    EXPECT_EQ(engine::clipboardText(), "before");
    // Fills the label from the account again, which makes the same button copy the id: what is
    // copied depends on the label's text at the click.
    setting.display();
    setting.btnCopy->click();
    EXPECT_EQ(engine::clipboardText(), "u-2f90");
}

TEST_F(Setting, RegisterAndSignInOpenTheSignDialogOnTheirForm) {
    UISetting& setting = openSetting();
    setting.btnReg->click();
    step();
    UISign* sign = UISign::Instance();
    ASSERT_TRUE(isOpen(sign));
    EXPECT_TRUE(shown(sign->regBox));
    EXPECT_FALSE(shown(sign->signBox));
    EXPECT_FALSE(shown(sign->asyncPanel));
    EXPECT_EQ(sign->txtTitle->text(), UISign::kTitleReg);
    // The sign dialog is closed and its instance fetched again, so the second half shows that the
    // sign-in button picks its own form and does not keep the one used before.
    sign->btnClose->click();
    step();
    setting.btnSign->click();
    step();
    sign = UISign::Instance();
    ASSERT_TRUE(isOpen(sign));
    EXPECT_TRUE(shown(sign->signBox));
    EXPECT_FALSE(shown(sign->regBox));
    EXPECT_EQ(sign->txtTitle->text(), UISign::kTitleSign);
    EXPECT_EQ(manager->openDialogClasses().back(), "UISign");
}

TEST_F(Setting, HoldsASliderForEachOfTheThreeVolumes) {
    UISetting& setting = openSetting();
    std::vector<Audio> channels;
    for (const SldAudio* slider : engine->scene().findAll<SldAudio>()) {
        // Walks up the parents to see whether the slider belongs to this dialog. Sliders elsewhere
        // in the scene or hidden ones are left out.
        bool under = false;
        for (const engine::GameObject* o = &slider->gameObject(); o && !under; o = o->parent())
            under = o == &setting.gameObject();
        if (under && slider->gameObject().activeInHierarchy()) channels.push_back(slider->audio);
    }
    // Sorted so that the order of the scene search does not matter. A channel with two sliders
    // would still fail, as the list would have four entries.
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, (std::vector<Audio>{Audio::Sound, Audio::Music, Audio::Theme}));
}

}  // namespace

namespace {

TEST_F(Setting, TheDisplaySwitchesKeepTheirChoicesAcrossARestart) {
    // Ties each button to its label and stored field through member pointers, so both switches run
    // through the same steps and a click that changed the wrong field would be noticed.
    struct Switch {
        engine::Ref<engine::ui::Button> UISetting::*button;
        engine::Ref<engine::ui::Text> UISetting::*label;
        const char* name;
        bool DisplayData::*stored;
    };
    const Switch switches[] = {
        {&UISetting::btnFullscreen, &UISetting::txtFullscreen, "Toàn màn hình", &DisplayData::fullscreen},
        {&UISetting::btnReduceMotion, &UISetting::txtReduceMotion, "Giảm rung, chớp", &DisplayData::reduceMotion},
    };
    UISetting& setting = openSetting();
    ASSERT_TRUE(setting.txtControls);
    EXPECT_EQ(setting.txtControls->text(), UISetting::kControls);
    // Both switches start off, so the first round turns them on and the second off again. Storing
    // "off" is checked too, since it must replace the stored "on".
    for (const bool on : {true, false}) {
        for (const Switch& s : switches) {
            SCOPED_TRACE(s.name);
            ASSERT_TRUE(setting.*s.button && setting.*s.label);
            (setting.*s.button)->click();
            step();
            EXPECT_EQ((setting.*s.label)->text(), std::string(s.name) + (on ? ": Bật" : ": Tắt"));
        }
        // The game closes and starts again: the store is opened anew from its folder.
        store.reset();
        // The old store is released before the folder is opened again, so the choices can only
        // come from what was written there. The new store is then installed for the dialog, which
        // stays open for the second round.
        store = engine::SettingsStore::open(temp.path());
        engine::SettingsStore::install(store.get());
        const std::optional<std::string> text = store->get(Cfg::displayData);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("<DisplayData>"), std::string::npos);
        // A fresh object has none of the choices in memory, so what it holds after load() was read
        // from the store.
        DisplaySettings restarted;
        restarted.load();
        for (const Switch& s : switches) EXPECT_EQ(restarted.data().*s.stored, on) << s.name;
    }
}

}  // namespace
