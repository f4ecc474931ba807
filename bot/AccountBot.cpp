#include "bot/AccountBot.h"

#include <array>

#include "account/UISetting.h"
#include "account/UISign.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/UIIntro.h"
#include "ui/screens/UINotify.h"

namespace {

bool press(engine::ui::Button* button) {
    if (!button || !button->gameObject().activeInHierarchy()) return false;
    button->click();
    return true;
}

}  // namespace

bool AccountBot::typeInto(engine::ui::InputField* field, const std::string& text) {
    if (!field) return true;  // a layout without the field: nothing to type
    if (field->text() == text) {
        typed_ = false;
        typedFrames_ = 0;
        return true;
    }
    engine::Input* const input = engine::Input::current();
    if (!input) return true;
    if (!field->isFocused()) {
        field->focus();  // the tap on the field
        return false;
    }
    if (typed_) {
        // The letters arrive with the next frame's input; a field that still differs a few
        // frames on took less than was typed (a character limit): go on, the form's check tells.
        if (++typedFrames_ < kTypedFrames) return false;
        typed_ = false;
        return true;
    }
    if (!field->text().empty()) {
        input->injectKey("Backspace", true);  // clears what was there, a letter a frame
        input->injectKey("Backspace", false);
        return false;
    }
    input->injectText(text);
    typed_ = true;
    typedFrames_ = 0;
    return false;
}

bool AccountBot::step() {
    if (stage_ == Stage::done) return false;
    UIIntro* const intro = UIIntro::Instance();
    if (!intro) return false;
    UISetting* const setting = UISetting::Instance();
    UISign* const sign = UISign::Instance();
    const bool settingOpen = setting && setting->gameObject().activeInHierarchy();
    const bool signOpen = sign && sign->gameObject().activeInHierarchy();
    switch (stage_) {
        case Stage::openSetting:
            if (settingOpen) {
                stage_ = Stage::signOut;
            } else if (!press(intro->btnSetting.get())) {
                stage_ = Stage::done;  // no settings door: nothing to do
                return false;
            }
            return true;
        case Stage::signOut:
            if (!settingOpen) return true;
            press(setting->btnExit.get());  // shown only while an account is stored
            stage_ = Stage::pickForm;
            return true;
        case Stage::pickForm:
            if (!settingOpen) return true;
            if (press(registering() ? setting->btnReg.get() : setting->btnSign.get())) {
                stage_ = Stage::type;
                field_ = 0;
                typed_ = false;
            }
            return true;
        case Stage::type: {
            if (!signOpen) return true;
            const std::array<std::pair<engine::ui::InputField*, const std::string*>, 4> fields =
                registering() ? std::array<std::pair<engine::ui::InputField*, const std::string*>, 4>{{
                                    {sign->inpRegAcc.get(), &order_.name},
                                    {sign->inpRegPwd.get(), &order_.password},
                                    {sign->inpRegPwdConfirm.get(), &order_.password},
                                    {sign->inpRegEmail.get(), &order_.email},
                                }}
                              : std::array<std::pair<engine::ui::InputField*, const std::string*>, 4>{{
                                    {sign->inpSignAcc.get(), &order_.name},
                                    {sign->inpSignPwd.get(), &order_.password},
                                    {nullptr, nullptr},
                                    {nullptr, nullptr},
                                }};
            while (field_ < 4 && !fields[static_cast<std::size_t>(field_)].first) ++field_;
            if (field_ >= 4) {
                stage_ = Stage::submit;
                return true;
            }
            const auto& [input, text] = fields[static_cast<std::size_t>(field_)];
            if (typeInto(input, *text)) ++field_;
            return true;
        }
        case Stage::submit:
            if (!signOpen) return true;
            press(registering() ? sign->btnReg.get() : sign->btnSign.get());
            stage_ = Stage::wait;
            waitFrames_ = 0;
            return true;
        case Stage::wait:
            // The sign dialog closes on an answer; a notice tells of a refusal or no answer.
            if (UINotify* const notice = UINotify::Instance(); notice && notice->gameObject().activeInHierarchy()) {
                press(notice->btnClose.get());
                if (signOpen) press(sign->btnClose.get());
                stage_ = Stage::closeSetting;
                return true;
            }
            if (!signOpen || ++waitFrames_ > kAnswerFrames) {
                if (signOpen) press(sign->btnClose.get());
                stage_ = Stage::closeSetting;
            }
            return true;
        case Stage::closeSetting:
            if (settingOpen) press(setting->btnClose.get());
            stage_ = Stage::done;
            return true;
        case Stage::done: return false;
    }
    return false;
}
