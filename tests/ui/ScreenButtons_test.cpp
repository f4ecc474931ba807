// Each screen's buttons as authored: bound once while the screen is open, not at all while it
// is closed, however often it has been opened.
#include <gtest/gtest.h>

#include <initializer_list>
#include <typeinfo>

#include "IntroScreenFixture.h"
#include "account/UISetting.h"
#include "account/UISign.h"
#include "engine/ui/Button.h"
#include "ui/UIEnd.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"
#include "ui/screens/UIGetItem.h"
#include "ui/screens/UINotify.h"

namespace {

using intro_screen_test::IntroScreenFixture;

// Opens and closes a dialog three times through its static Open and Close and counts the click
// listeners on its buttons after each step. The same dialog object is kept through the rounds, so
// a listener left behind by a close would still be there to add to the next opening's count. The
// test names each dialog class and passes pointers to its button members.
class ScreenButtons : public IntroScreenFixture {
protected:
    template <class D>
    using ButtonOf = engine::Ref<engine::ui::Button> D::*;

    /// Opens dialog D three times, kept between openings, and counts the listeners of `buttons`.
    template <class D>
    void expectBoundWhileOpen(std::initializer_list<ButtonOf<D>> buttons) {
        SCOPED_TRACE(typeid(D).name());
        for (int round = 0; round < 3; ++round) {
            D::Open();
            steps(1);
            D* const dialog = D::Instance();
            // A failed ASSERT leaves only this function, so the test still goes on to the next
            // dialog.
            ASSERT_NE(dialog, nullptr);
            // Without this the close would destroy the dialog, and the loop after Close still
            // reads the buttons through this pointer. It has to be set before Close runs.
            dialog->isDestroy = false;
            for (const ButtonOf<D> button : buttons) {
                ASSERT_NE((dialog->*button).get(), nullptr);
                // A count of 0 would be a button that does nothing, and 2 one that acts twice on a
                // single click.
                EXPECT_EQ((dialog->*button)->onClick().size(), 1u) << "open, round " << round;
            }
            D::Close();
            steps(1);
            for (const ButtonOf<D> button : buttons)
                EXPECT_EQ((dialog->*button)->onClick().size(), 0u) << "closed, round " << round;
        }
    }
};

TEST_F(ScreenButtons, EachButtonHasOneListenerWhileItsScreenIsOpen) {
    expectBoundWhileOpen<UISplash>({&UISplash::btnNext});
    expectBoundWhileOpen<UIIntro>({&UIIntro::btnStart, &UIIntro::btnSetting, &UIIntro::btnMission, &UIIntro::btn7Day,
                                   &UIIntro::btnShop, &UIIntro::btnSpin});
    expectBoundWhileOpen<UIPlay>({&UIPlay::btnPause, &UIPlay::btnRush});
    expectBoundWhileOpen<UIPause>({&UIPause::btnClose, &UIPause::btnReset, &UIPause::btnIntro});
    expectBoundWhileOpen<UIEnd>({&UIEnd::btnIntro});
    expectBoundWhileOpen<UIGetItem>({&UIGetItem::btnClose});
    expectBoundWhileOpen<UINotify>({&UINotify::btnClose});
    expectBoundWhileOpen<UISetting>(
        {&UISetting::btnClose, &UISetting::btnReg, &UISetting::btnSign, &UISetting::btnExit, &UISetting::btnCopy});
    expectBoundWhileOpen<UISign>({&UISign::btnClose, &UISign::btnSign, &UISign::btnSignInputReset, &UISign::btnReg,
                                  &UISign::btnRegInputReset});
}

}  // namespace
