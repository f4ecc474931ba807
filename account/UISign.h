#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

struct SignEvent;

/// The sign dialog: a sign-in form and a registration form, one shown at a time. Checks the
/// input field by field, posts the form to the game server and acts on the answer: a refusal
/// shows the server's message, a success stores the account through the game manager.
class UISign : public Dialog<UISign> {
public:
    static constexpr const char* kTitleSign = "ĐĂNG NHẬP";
    static constexpr const char* kTitleReg = "ĐĂNG KÝ";
    static constexpr const char* kAccEmpty = "Tài khoản không được để trống !";
    static constexpr const char* kPwdEmpty = "Mật khẩu không được để trống !";
    static constexpr const char* kPwdConfirmEmpty = "Mật khẩu nhắc lại không được để trống !";
    static constexpr const char* kEmailEmpty = "E-mail không được để trống !";
    static constexpr const char* kAccShort = "Tài khoản cần độ dài lớn hơn hoặc bằng 6 !";
    static constexpr const char* kPwdShort = "Mật khẩu cần độ dài lớn hơn hoặc bằng 6 !";
    static constexpr const char* kPwdConfirmShort = "Mật khẩu nhắc lại cần độ dài lớn hơn hoặc bằng 6 !";
    static constexpr const char* kEmailWrong = "E-mail chưa đúng kiểu !";
    static constexpr const char* kPwdMismatch = "Xác nhận mật khẩu chưa trùng khớp !";
    /// Belongs to the sign-in form; no check asks for letters and digits, so nothing shows it.
    static constexpr const char* kAccLettersDigits = "Tài khoản gồm cả chữ và số !";
    /// Shown when a form post got no readable answer.
    static constexpr const char* kUnreachable = "Không kết nối được máy chủ. Vui lòng thử lại sau !";
    static constexpr std::size_t kMinLength = 6;

    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Button> btnSign;
    engine::Ref<engine::ui::Button> btnSignInputReset;
    engine::Ref<engine::ui::Button> btnReg;
    engine::Ref<engine::ui::Button> btnRegInputReset;
    engine::Ref<engine::ui::InputField> inpSignAcc;
    engine::Ref<engine::ui::InputField> inpSignPwd;
    engine::Ref<engine::ui::InputField> inpRegAcc;
    engine::Ref<engine::ui::InputField> inpRegPwd;
    engine::Ref<engine::ui::InputField> inpRegPwdConfirm;
    engine::Ref<engine::ui::InputField> inpRegEmail;
    engine::Ref<engine::ui::Text> txtTitle;
    engine::Ref<engine::ui::Text> txtSignNote;
    engine::Ref<engine::ui::Text> txtRegNote;
    engine::Ref<engine::GameObject> signBox;
    engine::Ref<engine::GameObject> regBox;
    engine::Ref<engine::GameObject> asyncPanel;

    static void show() { Open(); }

    void enableSign(bool isEnable);
    void enableReg(bool isEnable);
    void enableAsyncPanel(bool isEnable);
    /// The first failing rule's message for one of the six inputs; nothing when it passes or
    /// is missing.
    std::optional<std::string> validInput(const engine::ui::InputField* inp) const;
    /// `kind` "sign" or "reg": the message line of that form.
    void displayNote(std::string_view kind, const std::string& message);
    void onSign(const SignEvent& event);

    /// The sign button, the register button and the two reset buttons.
    void onSignIn();
    void onRegister();
    void resetSign();
    void resetReg();
    /// A form post got no readable answer.
    void onNoAnswer();

    /// The e-mail rules on a text of six characters or more.
    static bool emailLooksRight(const std::string& text);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UISign::isDestroy),
                          field("isCancel", &UISign::isCancel),
                          field("btnClose", &UISign::btnClose),
                          field("btnSign", &UISign::btnSign),
                          field("btnSignInputReset", &UISign::btnSignInputReset),
                          field("btnReg", &UISign::btnReg),
                          field("btnRegInputReset", &UISign::btnRegInputReset),
                          field("inpSignAcc", &UISign::inpSignAcc),
                          field("inpSignPwd", &UISign::inpSignPwd),
                          field("inpRegAcc", &UISign::inpRegAcc),
                          field("inpRegPwd", &UISign::inpRegPwd),
                          field("inpRegPwdConfirm", &UISign::inpRegPwdConfirm),
                          field("inpRegEmail", &UISign::inpRegEmail),
                          field("txtTitle", &UISign::txtTitle),
                          field("txtSignNote", &UISign::txtSignNote),
                          field("txtRegNote", &UISign::txtRegNote),
                          field("signBox", &UISign::signBox),
                          field("regBox", &UISign::regBox),
                          field("asyncPanel", &UISign::asyncPanel)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Posts `form` to `path` as this dialog's routine, with the waiting overlay.
    void post(std::string_view path, std::vector<std::pair<std::string, std::string>> fields);

    ClickBinding closeBinding;
    ClickBinding signBinding;
    ClickBinding signResetBinding;
    ClickBinding regBinding;
    ClickBinding regResetBinding;
    bool subscribed = false;
};
