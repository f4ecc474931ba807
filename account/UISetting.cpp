/*
 * Wires the settings dialog's buttons to their handlers and draws what the game manager holds: the
 * account state and two display choices. Enabling binds the buttons and then calls display(),
 * which UISign and endSession() also call after the account changes under an open dialog. Signed
 * in or out is read from whether a user id is stored, while signing out at the server needs the
 * sign token. The switches follow a second path: a handler flips the setting, and
 * displaySwitches() reads it back into the labels.
 */
#include "account/UISetting.h"

#include <string>

#include "account/UISign.h"
#include "core/Singleton.h"
#include "engine/platform/Clipboard.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"
#include "io/WebIO.h"
#include "meta/model/QuestMng.h"

namespace {

std::string switchText(const char* what, bool on) { return std::string(what) + (on ? ": Bật" : ": Tắt"); }

void showButton(const engine::Ref<engine::ui::Button>& button, bool isEnable) {
    if (engine::ui::Button* const live = button.get()) live->gameObject().setActive(isEnable);
}

}  // namespace

void UISetting::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
    regBinding.bind(btnReg.get(), [this] { onReg(); });
    signBinding.bind(btnSign.get(), [this] { onSign(); });
    exitBinding.bind(btnExit.get(), [this] { onExit(); });
    copyBinding.bind(btnCopy.get(), [this] { onCopy(); });
    fullscreenBinding.bind(btnFullscreen.get(), [this] { onFullscreen(); });
    reduceMotionBinding.bind(btnReduceMotion.get(), [this] { onReduceMotion(); });
    if (engine::ui::Text* const controls = txtControls.get()) controls->setText(kControls);
    display();
}

void UISetting::OnDisable() {
    // Handlers such as onReg() are called through a plain `this`, so no binding may stay behind
    // once the dialog is disabled; a binding added in OnEnable() belongs in this list too.
    for (ClickBinding* const binding :
         {&closeBinding, &regBinding, &signBinding, &exitBinding, &copyBinding, &fullscreenBinding, &reduceMotionBinding})
        binding->unbind();
}

void UISetting::display() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    displaySwitches();
    // Starts from the signed-out layout, so a manager without a user id needs no branch of its
    // own.
    showSignedIn(false);
    if (const std::optional<std::string> userId = manager->getUserId()) {
        showSignedIn(true);
        if (engine::ui::Text* const label = txtToken.get()) label->setText(*userId);
    }
}

void UISetting::showSignedIn(bool signedIn) {
    enableBtnReg(!signedIn);
    enableBtnSign(!signedIn);
    enableBtnExit(signedIn);
    enableBtnCopy(signedIn);
    enableLblToken(signedIn);
}

void UISetting::enableBtnReg(bool isEnable) { showButton(btnReg, isEnable); }
void UISetting::enableBtnSign(bool isEnable) { showButton(btnSign, isEnable); }
void UISetting::enableBtnExit(bool isEnable) { showButton(btnExit, isEnable); }
void UISetting::enableBtnCopy(bool isEnable) { showButton(btnCopy, isEnable); }

void UISetting::enableLblToken(bool isEnable) {
    // The frame is switched rather than the text alone; a label without a parent is left as it is.
    if (engine::ui::Text* const label = txtToken.get())
        if (engine::Transform* const frame = label->gameObject().transform().parent()) frame->gameObject().setActive(isEnable);
}

void UISetting::openSign(bool registration) {
    // Opened first, since the form is chosen on the instance, and enabling the sign dialog hides
    // both forms.
    UISign::show();
    if (UISign* const sign = UISign::Instance()) {
        if (registration)
            sign->enableReg(true);
        else
            sign->enableSign(true);
    }
}

void UISetting::onReg() { openSign(true); }
void UISetting::onSign() { openSign(false); }

void UISetting::onExit() {
    showSignedIn(false);
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    // Read before signOut(), because Logout() below still needs the token of the session being
    // ended.
    const std::optional<std::string> token = manager->getSignToken();
    // What was counted for this account and not delivered goes with it.
    if (QuestMng* const quests = Singleton<QuestMng>::Ins()) quests->signedOut();
    manager->signOut();
    // The server ends the session too; the token is forgotten whatever it answers.
    if (WebIO* const web = Singleton<WebIO>::Ins(); web && token) web->Logout(*token);
}

void UISetting::onCopy() {
    const engine::ui::Text* const label = txtToken.get();
    // An empty label leaves the clipboard as it was.
    if (!label || label->text().empty()) return;
    engine::setClipboardText(label->text());
}

void UISetting::displaySwitches() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    const DisplaySettings& settings = manager->displaySettings();
    // Writes a label only when its text differs, since displaySwitches() runs on each update while
    // the dialog is open.
    const auto show = [](const engine::Ref<engine::ui::Text>& text, const std::string& shown) {
        if (engine::ui::Text* const label = text.get(); label && label->text() != shown) label->setText(shown);
    };
    show(txtFullscreen, switchText("Toàn màn hình", settings.fullscreen()));
    show(txtReduceMotion, switchText("Giảm rung, chớp", settings.reduceMotion()));
}

void UISetting::onFullscreen() {
    if (GameMng* const manager = Singleton<GameMng>::Ins()) {
        DisplaySettings& settings = manager->displaySettings();
        settings.setFullscreen(!settings.fullscreen());
    }
    // Redrawn from the setting itself, not from the value asked for.
    displaySwitches();
}

void UISetting::onReduceMotion() {
    if (GameMng* const manager = Singleton<GameMng>::Ins()) {
        DisplaySettings& settings = manager->displaySettings();
        settings.setReduceMotion(!settings.reduceMotion());
    }
    displaySwitches();
}
