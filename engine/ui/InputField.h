#pragma once

#include <array>
#include <string>
#include <tuple>

#include "engine/content/EnumNames.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class InputContentType { standard, password };

constexpr std::array<content::EnumName<InputContentType>, 2> enumNames(InputContentType) {
    return {{{"standard", InputContentType::standard}, {"password", InputContentType::password}}};
}

/// A one-line text field. A tap on it gives it the keyboard (SDL's text input starts); a tap
/// elsewhere, Return or deactivation takes it away (the text input stops). While it has the
/// keyboard it takes the frame's typed text and Backspace (one letter, not one byte). Its
/// text shows in `textView` (masked with "•" for passwords); `placeholder` shows while empty.
class InputField final : public Behaviour, public PointerTarget {
public:
    static constexpr const char* kMask = "\u2022";

    const std::string& text() const { return text_; }
    /// Cut to the character limit; changed listeners hear it when it differs.
    void setText(std::string utf8);
    /// 0: no limit. Counted in letters (code points).
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    InputContentType contentType() const { return contentType_; }
    void setContentType(InputContentType type);
    /// What textView shows: the text, or one mask per letter for a password.
    std::string displayedText() const;

    /// On phones, hides the input box the on-screen keyboard shows above itself. Stored for
    /// the layouts that toggle it; SDL on desktop has no such box, so there it changes nothing.
    bool hideMobileInput() const { return hideMobileInput_; }
    void setHideMobileInput(bool hide) { hideMobileInput_ = hide; }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool isFocused() const { return focused_; }
    /// Takes the keyboard, as a tap would.
    void focus();

    void setTextView(Text* view);
    void setPlaceholder(Text* placeholder);

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    /// Return was pressed while focused.
    UiEvent<const std::string&>& onSubmit() { return onSubmit_; }

    void onPointerUp(const PointerEvent& event) override;
    /// Called by the UI system when the keyboard comes or goes.
    void focusChanged(bool focused);

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("text", &InputField::text_),
                          field("characterLimit", &InputField::characterLimit_),
                          field("contentType", &InputField::contentType_),
                          field("hideMobileInput", &InputField::hideMobileInput_),
                          field("interactable", &InputField::interactable_),
                          field("textView", &InputField::textView_),
                          field("placeholder", &InputField::placeholder_)};
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void refresh();
    void change(std::string text);

    std::string text_;
    int characterLimit_ = 0;
    InputContentType contentType_ = InputContentType::standard;
    bool hideMobileInput_ = false;
    bool interactable_ = true;
    Ref<Text> textView_;
    Ref<Text> placeholder_;
    bool focused_ = false;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onSubmit_;
};

}  // namespace engine::ui
