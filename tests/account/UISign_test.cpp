// The sign dialog as authored: the input checks, the reset buttons, the answers and the notice
// when the server cannot be reached.
#include <gtest/gtest.h>

#include <string>

#include "AccountFixture.h"
#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "ui/UIIntro.h"
#include "../NetTestSupport.h"

namespace {

using account_test::AccountFixture;

// Text is set directly instead of through key presses. A missing input fails the test but only
// leaves this helper, so the calling test carries on.
struct Sign : AccountFixture {
    void type(const engine::Ref<engine::ui::InputField>& input, const std::string& text) {
        ASSERT_TRUE(input);
        input->setText(text);
    }
};

// Each row puts a text into one registration field and asks for the verdict without pressing a
// button, so no request or note is involved.
TEST_F(Sign, EachInputIsCheckedByItsRules) {
    UISign& sign = openSign(true);
    enum Input { acc, pwd, confirm, email };
    const struct {
        Input input;
        const char* text;
        const char* message;  // nullptr: passes
    } cases[] = {
        {acc, "", UISign::kAccEmpty},
        {acc, "lanan", UISign::kAccShort},
        {acc, "lanann", nullptr},
        {acc, "123456", nullptr},  // six digits pass: no rule asks for letters and digits
        {acc, "Hạnh ơi", nullptr},  // seven letters, more bytes
        {acc, "Hạnhơ", UISign::kAccShort},  // five letters, more than six bytes
        {pwd, "", UISign::kPwdEmpty},
        {pwd, "12345", UISign::kPwdShort},
        {pwd, "123456", nullptr},
        {confirm, "", UISign::kPwdConfirmEmpty},
        {confirm, "abcde", UISign::kPwdConfirmShort},
        {confirm, "abcdef", nullptr},
        {email, "", UISign::kEmailEmpty},
        {email, "a@b.c", UISign::kEmailWrong},        // five characters
        {email, "lan.anh.vn", UISign::kEmailWrong},   // no "@"
        {email, "lananh@x", UISign::kEmailWrong},     // one character after the "@"
        {email, "lananh@.vn", UISign::kEmailWrong},   // the piece after "@" begins with "."
        {email, "lananh@mailvn", UISign::kEmailWrong},  // no "."
        {email, "lananh@mail.v", UISign::kEmailWrong},  // one character after the first "."
        {email, "lananh@mail.vn", nullptr},
        {email, "lan.anh@mail.vn", nullptr},  // the first "." lies before the "@": "anh@mail" follows it
        {email, "lan.anh@mailvn", nullptr},  // judged by "anh@mailvn", which holds the "@"
        {email, "lan..anh@mail.vn", UISign::kEmailWrong},  // nothing between the first two "."
    };
    // The order must follow `Input`, whose values index this array: `email` is 3 and picks
    // `inpRegEmail`.
    const engine::Ref<engine::ui::InputField> fields[] = {sign.inpRegAcc, sign.inpRegPwd, sign.inpRegPwdConfirm,
                                                          sign.inpRegEmail};
    for (const auto& c : cases) {
        const engine::Ref<engine::ui::InputField>& field = fields[c.input];
        type(field, c.text);
        const std::optional<std::string> got = sign.validInput(field.get());
        if (c.message)
            EXPECT_EQ(got, std::optional<std::string>(c.message)) << c.text;
        else
            EXPECT_EQ(got, std::nullopt) << c.text;
    }
    // The sign-in inputs share the account and password rules.
    UISign::Close();
    // The closing gets a frame before the dialog is opened again on the other form. From here on
    // only `signIn` is used, as the earlier reference may no longer be valid.
    step();
    UISign& signIn = openSign(false);
    type(signIn.inpSignAcc, "");
    EXPECT_EQ(signIn.validInput(signIn.inpSignAcc.get()), std::optional<std::string>(UISign::kAccEmpty));
    type(signIn.inpSignPwd, "12345");
    EXPECT_EQ(signIn.validInput(signIn.inpSignPwd.get()), std::optional<std::string>(UISign::kPwdShort));
    EXPECT_EQ(signIn.validInput(nullptr), std::nullopt) << "a missing input passes";
}

// Both inputs start out wrong and are repaired one at a time. An empty account hides the short
// password "12", "lanan" still fails with five characters, and only once "123456" passes does the
// password's message appear.
TEST_F(Sign, TheSignButtonShowsTheFirstFailingRuleAndSendsNothing) {
    serve();
    UISign& sign = openSign(false);
    EXPECT_EQ(noteOf(sign.txtTitle), UISign::kTitleSign);
    EXPECT_TRUE(shown(sign.signBox));
    EXPECT_FALSE(shown(sign.regBox));
    type(sign.inpSignPwd, "12");
    sign.btnSign->click();
    EXPECT_EQ(noteOf(sign.txtSignNote), UISign::kAccEmpty) << "the password is checked no further";
    type(sign.inpSignAcc, "lanan");
    sign.btnSign->click();
    EXPECT_EQ(noteOf(sign.txtSignNote), UISign::kAccShort);
    type(sign.inpSignAcc, "123456");
    sign.btnSign->click();
    EXPECT_EQ(noteOf(sign.txtSignNote), UISign::kPwdShort) << "six digits pass as an account";
    // Running the frames first gives a wrongly sent request time to arrive, so the zero below
    // means something.
    settle();
    EXPECT_EQ(requests(), 0);
    EXPECT_FALSE(shown(sign.asyncPanel));
}

// The two passwords differ only in the case of their first letter, which must be enough to stop
// the form before anything is sent.
TEST_F(Sign, RegistrationWantsTheSamePasswordTwiceExactly) {
    serve();
    UISign& sign = openSign(true);
    EXPECT_EQ(noteOf(sign.txtTitle), UISign::kTitleReg);
    type(sign.inpRegAcc, "lananh");
    type(sign.inpRegPwd, "Secret99");
    type(sign.inpRegPwdConfirm, "secret99");
    type(sign.inpRegEmail, "lan@mail.vn");
    sign.btnReg->click();
    EXPECT_EQ(noteOf(sign.txtRegNote), UISign::kPwdMismatch);
    settle();
    EXPECT_EQ(requests(), 0);

    type(sign.inpRegPwdConfirm, "Secret99");
    sign.btnReg->click();
    // Checked before any frame runs, so the click itself has to raise the overlay.
    EXPECT_TRUE(shown(sign.asyncPanel)) << "the waiting overlay is up while the request is out";
    settle();
    ASSERT_EQ(requests(), 1);
    // The server's thread appends to `bodies`, hence the lock. `requests` takes the same
    // non-recursive mutex, so it has to be called before this guard exists.
    const std::lock_guard guard(lock);
    // The fixture joins path and form with "?". The "@" arrives as %40, the repeated password is
    // not sent, and the checksum is the one the fixture gave WebIO.
    EXPECT_EQ(bodies.front(),
              "/player/register?username=lananh&password=Secret99&email=lan%40mail.vn&checksum=482915736");
}

TEST_F(Sign, EachResetClearsItsOwnForm) {
    UISign& sign = openSign(true);
    // Both forms are filled although only one is visible, so a reset that reaches too far is
    // noticed.
    for (const auto* input : {&sign.inpSignAcc, &sign.inpSignPwd, &sign.inpRegAcc, &sign.inpRegPwd,
                              &sign.inpRegPwdConfirm, &sign.inpRegEmail})
        type(*input, "filled1");
    sign.displayNote("sign", "sign note");
    sign.displayNote("reg", "reg note");

    sign.btnRegInputReset->click();
    for (const auto* input : {&sign.inpRegAcc, &sign.inpRegPwd, &sign.inpRegPwdConfirm, &sign.inpRegEmail})
        EXPECT_EQ((*input)->text(), "");
    EXPECT_EQ(noteOf(sign.txtRegNote), "");
    EXPECT_EQ(sign.inpSignAcc->text(), "filled1") << "the other form keeps its input";
    EXPECT_EQ(noteOf(sign.txtSignNote), "sign note");

    sign.enableReg(false);
    sign.enableSign(true);  // the sign-in form's button is pressed on its own form
    sign.displayNote("sign", "sign note");
    sign.btnSignInputReset->click();
    EXPECT_EQ(sign.inpSignAcc->text(), "");
    EXPECT_EQ(sign.inpSignPwd->text(), "");
    EXPECT_EQ(noteOf(sign.txtSignNote), "");
}

// Answers are published as events, so no server is needed. The settings dialog stays open
// throughout, because its button opens each round and its layout is checked at the end.
TEST_F(Sign, AnswersRefusalSuccessAndAnythingElse) {
    UISetting& setting = openSetting();
    const struct {
        const char* name;
        SignEvent event;
        bool closes;
        const char* notice;
        const char* storedUid;  // nullptr: nothing stored
    } cases[] = {
        {"empty status is ignored", {"tok", "uid", "", "x"}, false, "", nullptr},
        {"refusal", {"", "", "400", "Tài khoản hoặc mật khẩu không đúng"}, true, "Tài khoản hoặc mật khẩu không đúng",
         nullptr},
        {"another status", {"tok", "uid", "500", "oops"}, true, "", nullptr},
        {"success without a token", {"", "u-1", "200", ""}, true, "", nullptr},
        {"success", {"tok-77", "u-77", "200", ""}, true, "", "u-77"},
    };
    // The successful row has to come last: its account stays stored, which would break the
    // "nothing stored" checks of later rows, and the sign-in button is hidden afterwards.
    for (const auto& c : cases) {
        // Removes the notice of the round before, so the text read below belongs to this event.
        UINotify::Close();
        setting.btnSign->click();
        step();
        ASSERT_TRUE(isOpen(UISign::Instance())) << c.name;
        Eventon<SignEvent>::Trigger(c.event);
        step();
        EXPECT_EQ(isOpen(UISign::Instance()), !c.closes) << c.name;
        EXPECT_EQ(notice(), c.notice) << c.name;
        if (c.storedUid) {
            EXPECT_EQ(game->getUserId(), std::optional<std::string>(c.storedUid)) << c.name;
            EXPECT_EQ(game->getSignToken(), std::optional<std::string>("tok-77"));
        } else {
            EXPECT_EQ(game->getUserId(), std::nullopt) << c.name;
        }
        // An ignored event leaves the dialog open, so it is closed by hand and the next round
        // starts from the same state.
        if (!c.closes) UISign::Close();
        step();
    }
    // The open settings dialog switched to the signed-in layout with the user id.
    EXPECT_FALSE(shown(setting.btnReg));
    EXPECT_FALSE(shown(setting.btnSign));
    EXPECT_TRUE(shown(setting.btnExit));
    EXPECT_TRUE(shown(setting.btnCopy));
    EXPECT_EQ(setting.txtToken->text(), "u-77");
    EXPECT_TRUE(setting.txtToken->gameObject().parent()->activeInHierarchy());
}

// Follows one sign-in from the form to the settings store, using the token and user id of the
// fixture's default answer.
TEST_F(Sign, ARealAnswerSignsInAndTheRecordIsStoredSealed) {
    serve();
    UISign& sign = openSign(false);
    type(sign.inpSignAcc, "lananh");
    type(sign.inpSignPwd, "pw-31f8aa");
    // Capturing starts before the click, so the lines cover the whole exchange. The password is an
    // unusual string, which keeps a match from being chance.
    const engine::CapturedLog log;
    sign.btnSign->click();
    settle();
    EXPECT_FALSE(isOpen(UISign::Instance()));
    EXPECT_EQ(game->getUserId(), std::optional<std::string>("u-4471"));
    {
        // The guard lives only in this block, so the server's handler is free to take the lock
        // again afterwards.
        const std::lock_guard guard(lock);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies.front(), "/player/login?username=lananh&password=pw-31f8aa&checksum=482915736");
    }
    // Reads the raw stored value instead of asking the game, since the point is that neither token
    // nor user id appears there in plain form.
    const std::optional<std::string> stored = engine::SettingsStore::current()->get("sign_data");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("tok-5d1e"), std::string::npos);
    EXPECT_EQ(stored->find("u-4471"), std::string::npos);
    for (const engine::LogLine& line : log.lines()) {
        EXPECT_EQ(line.message.find("pw-31f8aa"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("tok-5d1e"), std::string::npos) << line.message;
    }
}

// Two failures in turn use the same open form: a server that stays silent, then one that answers
// with HTML.
TEST_F(Sign, NoAnswerHidesTheOverlayAndSaysTheServerCannotBeReached) {
    engine::net::HttpSettings quick;
    // The system completes the connection for a listening socket, so the transfer ends by a time
    // limit. One second fits well within `settle`, whose 4000 frames sleep at least 1 ms each,
    // about 4 seconds in all.
    quick.connectTimeoutMs = 500;
    quick.totalTimeoutMs = 1000;
    useClient(quick);
    const net_test::LoopbackSocket silent(true);  // takes the connection, never answers
    web->baseUrl = "https://127.0.0.1:" + std::to_string(silent.port());
    UISign& sign = openSign(false);
    type(sign.inpSignAcc, "lananh");
    type(sign.inpSignPwd, "secret99");
    sign.btnSign->click();
    EXPECT_TRUE(shown(sign.asyncPanel));
    settle();
    EXPECT_FALSE(shown(sign.asyncPanel)) << "the overlay does not stay up for good";
    EXPECT_EQ(notice(), UISign::kUnreachable);
    EXPECT_TRUE(isOpen(UISign::Instance())) << "the form stays for another try";
    EXPECT_EQ(game->getUserId(), std::nullopt);

    // An answer that is not a JSON object says the same.
    UINotify::Close();
    // Set before `serve` starts the server's thread, so no lock is needed. `serve` also points
    // WebIO at the new address, and the inputs keep their text for the second click.
    answer = "<html>bad gateway</html>";
    serve();
    sign.btnSign->click();
    settle();
    EXPECT_FALSE(shown(sign.asyncPanel));
    EXPECT_EQ(notice(), UISign::kUnreachable);
    // Only the second try can be counted, as the silent socket records nothing. It proves the
    // notice came from the unreadable answer and not from another failed connection.
    EXPECT_EQ(requests(), 1);
}

// The silent socket keeps the request pending, so only closing the dialog can end it this early.
TEST_F(Sign, ClosingTheDialogAbandonsItsRequest) {
    const net_test::LoopbackSocket silent(true);
    web->baseUrl = "https://127.0.0.1:" + std::to_string(silent.port());
    UISign& sign = openSign(false);
    type(sign.inpSignAcc, "lananh");
    type(sign.inpSignPwd, "secret99");
    sign.btnSign->click();
    step(2);
    // Confirms that a request is really out; otherwise the zero after closing would prove nothing.
    EXPECT_EQ(client->inFlight(), 1u);
    sign.btnClose->click();
    step(3);
    EXPECT_EQ(client->inFlight(), 0u);
    // Giving up on purpose is not a failure, so the notice about an unreachable server must not
    // appear.
    EXPECT_EQ(notice(), "");
}

// Three rounds open and close the dialog before the fourth opening is used. If each activation
// added another click handler, the single press at the end could send four requests instead of
// one.
TEST_F(Sign, EveryButtonActsOncePerPressHoweverOftenTheDialogWasOpened) {
    serve();
    for (int round = 0; round < 3; ++round) {
        UISign& sign = openSign(false);
        sign.isDestroy = false;  // kept and reactivated: its activation code runs again
        UISign::Close();
        step();
        // Settings is closed as well, because `openSign` always enters through it and each round
        // should repeat the full path.
        UISetting::Close();
        step();
    }
    UISign& sign = openSign(false);
    type(sign.inpSignAcc, "lananh");
    type(sign.inpSignPwd, "secret99");
    sign.btnSign->click();
    settle();
    EXPECT_EQ(requests(), 1);
}

// Three screens are stacked: intro, settings, sign. Each press may close just one, so after two
// presses the intro is still open.
TEST_F(Sign, TheBackKeyClosesTheTopDialogFirst) {
    UIIntro::show();
    step();
    openSign(true);
    input.injectBack();
    step(2);
    EXPECT_FALSE(isOpen(UISign::Instance()));
    EXPECT_TRUE(isOpen(UISetting::Instance()));
    input.injectBack();
    step(2);
    EXPECT_FALSE(isOpen(UISetting::Instance()));
    EXPECT_TRUE(isOpen(UIIntro::Instance()));
}

// Looks through the text objects of the whole scene, not just the two inputs, so a password copied
// into some other label is found too.
TEST_F(Sign, PasswordsShowOnlyAsMasks) {
    UISign& sign = openSign(true);
    type(sign.inpRegPwd, "pw-31f8aa");
    type(sign.inpRegPwdConfirm, "pw-31f8aa");
    for (const engine::ui::Text* text : engine->scene().findAll<engine::ui::Text>())
        EXPECT_EQ(text->text().find("pw-31f8aa"), std::string::npos) << text->gameObject().name();
}

}  // namespace
