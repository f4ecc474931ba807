/*
 * Runs both sign forms from click to stored account. A button checks its inputs, post() sends them
 * as a routine of this dialog and raises the waiting overlay, and the reply arrives by one of two
 * ways: a SignEvent delivered to onSign(), or onNoAnswer() when the post fails. A success goes to
 * the game manager first; the quests, the boards and an open settings dialog hear of it after
 * that. The dialog opens with neither form shown, so the opener picks one with enableSign() or
 * enableReg().
 */
#include "account/UISign.h"

#include "account/UISetting.h"
#include "core/Eventon.h"
#include "core/Events.h"
#include "core/Singleton.h"
#include "game/GameMng.h"
#include "io/WebIO.h"
#include "account/board/BoardMng.h"
#include "meta/model/QuestMng.h"
#include "protocol/Requests.h"
#include "ui/screens/UINotify.h"

namespace {

/// Letters, not bytes: a Vietnamese letter is one character however many bytes it takes.
std::size_t letters(std::string_view utf8) {
    // Counts the bytes that do not continue a character: 'ế' is E1 BA BF, and BA and BF both give
    // 0x80 under the mask, so it counts as 1.
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

/// The piece after the first `mark` up to the next one (or the end); absent without a mark.
std::optional<std::string_view> pieceAfter(std::string_view text, char mark) {
    const std::size_t first = text.find(mark);
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(first + 1);
    return rest.substr(0, rest.find(mark));
}

std::string textOf(const engine::Ref<engine::ui::InputField>& input) {
    const engine::ui::InputField* const field = input.get();
    return field ? field->text() : std::string();
}

void clear(const engine::Ref<engine::ui::InputField>& input) {
    if (engine::ui::InputField* const field = input.get()) field->setText("");
}

void setText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* const view = text.get()) view->setText(value);
}

}  // namespace

void UISign::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
    signBinding.bind(btnSign.get(), [this] { onSignIn(); });
    signResetBinding.bind(btnSignInputReset.get(), [this] { resetSign(); });
    regBinding.bind(btnReg.get(), [this] { onRegister(); });
    regResetBinding.bind(btnRegInputReset.get(), [this] { resetReg(); });
    enableSign(false);
    enableReg(false);
    enableAsyncPanel(false);
    // The flag allows one subscription at a time, and OnDisable() removes it with a delegate built
    // from the same method and object.
    if (gameObject().activeInHierarchy() && !subscribed) {
        Eventon<SignEvent>::subscribe(Eventon<SignEvent>::Delegate::of<&UISign::onSign>(this));
        subscribed = true;
    }
}

void UISign::OnDisable() {
    for (ClickBinding* const binding : {&closeBinding, &signBinding, &signResetBinding, &regBinding, &regResetBinding})
        binding->unbind();
    if (subscribed) Eventon<SignEvent>::unsubscribe(Eventon<SignEvent>::Delegate::of<&UISign::onSign>(this));
    subscribed = false;
}

void UISign::enableSign(bool isEnable) {
    if (engine::GameObject* const box = signBox.get()) box->setActive(isEnable);
    // Set whatever the flag says, so the last enableSign() or enableReg() call decides the title:
    // after OnEnable() it is the registration one until a form is picked.
    setText(txtTitle, kTitleSign);
    displayNote("sign", "");
}

void UISign::enableReg(bool isEnable) {
    if (engine::GameObject* const box = regBox.get()) box->setActive(isEnable);
    setText(txtTitle, kTitleReg);
    displayNote("reg", "");
}

void UISign::enableAsyncPanel(bool isEnable) {
    if (engine::GameObject* const panel = asyncPanel.get()) panel->setActive(isEnable);
}

bool UISign::emailLooksRight(const std::string& text) {
    const std::optional<std::string_view> domain = pieceAfter(text, '@');
    if (!domain || letters(*domain) < 2 || domain->starts_with('.')) return false;
    const std::optional<std::string_view> dotted = pieceAfter(text, '.');
    return dotted && letters(*dotted) >= 2;
}

std::optional<std::string> UISign::validInput(const engine::ui::InputField* inp) const {
    if (!inp) return std::nullopt;
    // The input is recognised by which reference points at it, so one set of rules serves both
    // forms; a field that is none of the six has no rule.
    const bool account = inp == inpSignAcc.get() || inp == inpRegAcc.get();
    const bool password = inp == inpSignPwd.get() || inp == inpRegPwd.get();
    const bool confirm = inp == inpRegPwdConfirm.get();
    const bool email = inp == inpRegEmail.get();
    if (!account && !password && !confirm && !email) return std::nullopt;
    const std::string& text = inp->text();
    if (text.empty()) return account ? kAccEmpty : password ? kPwdEmpty : confirm ? kPwdConfirmEmpty : kEmailEmpty;
    // Emptiness is ruled out above, so this means 1 to 5 letters; a short e-mail gets the
    // wrong-format message, having no length message of its own.
    if (letters(text) < kMinLength)
        return account ? kAccShort : password ? kPwdShort : confirm ? kPwdConfirmShort : kEmailWrong;
    if (email && !emailLooksRight(text)) return kEmailWrong;
    return std::nullopt;
}

void UISign::displayNote(std::string_view kind, const std::string& message) {
    if (kind == "sign") setText(txtSignNote, message);
    if (kind == "reg") setText(txtRegNote, message);
}

void UISign::onSignIn() {
    for (const auto* input : {&inpSignAcc, &inpSignPwd})
        if (const std::optional<std::string> message = validInput(input->get())) return displayNote("sign", *message);
    post(protocol::loginPath, {{"username", textOf(inpSignAcc)}, {"password", textOf(inpSignPwd)}});
}

void UISign::onRegister() {
    for (const auto* input : {&inpRegAcc, &inpRegPwd, &inpRegPwdConfirm, &inpRegEmail})
        if (const std::optional<std::string> message = validInput(input->get())) return displayNote("reg", *message);
    // Compared once both passwords have passed their own rules, so an empty or short one is named
    // first.
    if (textOf(inpRegPwd) != textOf(inpRegPwdConfirm)) return displayNote("reg", kPwdMismatch);
    post(protocol::registerPath,
         {{"username", textOf(inpRegAcc)}, {"password", textOf(inpRegPwd)}, {"email", textOf(inpRegEmail)}});
}

void UISign::post(std::string_view path, std::vector<std::pair<std::string, std::string>> fields) {
    if (WebIO* const web = Singleton<WebIO>::Ins()) {
        WebForm form;
        for (auto& [name, value] : fields) form.AddField(std::move(name), std::move(value));
        form.AddField("checksum", web->checksum);
        // The routine is this dialog's: closing the dialog abandons the request.
        startRoutine(web->PostByForm(web->address(path), std::move(form),
                                     [self = engine::Ref<UISign>(this)] {
                                         // The reference, not a plain pointer, tells whether the
                                         // dialog is still there when the failure comes.
                                         if (UISign* const dialog = self.get()) dialog->onNoAnswer();
                                     }));
    }
    enableAsyncPanel(true);
}

void UISign::resetSign() {
    clear(inpSignAcc);
    clear(inpSignPwd);
    displayNote("sign", "");
}

void UISign::resetReg() {
    clear(inpRegAcc);
    clear(inpRegPwd);
    clear(inpRegPwdConfirm);
    clear(inpRegEmail);
    displayNote("reg", "");
}

void UISign::onNoAnswer() {
    // The forms keep what was typed, and without the overlay the player can post again.
    enableAsyncPanel(false);
    UINotify::show();
    if (UINotify* const notice = UINotify::Instance()) notice->display(kUnreachable);
}

void UISign::onSign(const SignEvent& event) {
    if (event.status.empty()) return;
    if (event.status == protocol::statusRefused) {
        UINotify::show();
        if (UINotify* const notice = UINotify::Instance()) notice->display(event.message);
    } else if (event.status == protocol::statusOk) {
        GameMng* const manager = Singleton<GameMng>::Ins();
        if (manager) manager->signIn(event.signToken, event.uid);
        // Stored: the quests hand what waits to this account (and drop another account's).
        const bool stored = manager && !event.uid.empty() && manager->getUserId() == event.uid;
        // `stored` compares the id read back from the manager, so a sign-in that did not take
        // hands nothing over.
        if (QuestMng* const quests = Singleton<QuestMng>::Ins(); quests && stored) quests->signedIn(event.uid);
        // The best runs kept for this account go too (once this dialog has gone).
        if (BoardMng* const boards = Singleton<BoardMng>::Ins(); boards && stored) boards->signedIn(event.uid);
        if (UISetting* const setting = UISetting::Instance(); setting && setting->gameObject().activeInHierarchy())
            setting->display();
    }
    // Reached with any non-empty status, a refusal included. BoardMng holds its requests while
    // this dialog is open and resumes once it has closed.
    Close();
}
