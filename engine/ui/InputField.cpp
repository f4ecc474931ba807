/*
 * Keeps one line of editable text and sends its edits down a single path: typed letters, Backspace
 * and setText build a new string, firstLetters cuts it, and change stores it, updates the views
 * and tells listeners. Focus decides whether Update reads the keyboard, and focusChanged keeps
 * focused_ and SDL's text input in step. The text view and placeholder are outputs only, rewritten
 * by refresh.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// Cuts by code points, so a multi-byte letter is kept or dropped whole: "aéb" with limit 2 gives
// "aé", three bytes.
std::string firstLetters(const std::string& utf8, int limit) {
    if (limit <= 0) return utf8;
    const std::vector<std::string> letters = splitCodePoints(utf8);
    if (static_cast<int>(letters.size()) <= limit) return utf8;
    std::string kept;
    for (int i = 0; i < limit; ++i) kept += letters[static_cast<std::size_t>(i)];
    return kept;
}

}  // namespace

// The fields can be set without going through the setters, so the limit is applied here, without
// calling listeners.
void InputField::Awake() {
    text_ = firstLetters(text_, characterLimit_);
    refresh();
}

void InputField::setText(std::string utf8) { change(firstLetters(utf8, characterLimit_)); }

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = std::max(limit, 0);
    change(firstLetters(text_, characterLimit_));
}

void InputField::setContentType(InputContentType type) {
    contentType_ = type;
    refresh();
}

void InputField::setTextView(Text* view) {
    textView_ = view;
    refresh();
}

void InputField::setPlaceholder(Text* placeholder) {
    placeholder_ = placeholder;
    refresh();
}

std::string InputField::displayedText() const {
    if (contentType_ != InputContentType::password) return text_;
    std::string masked;
    for (std::size_t i = 0, n = splitCodePoints(text_).size(); i < n; ++i) masked += kMask;
    return masked;
}

// Equal text stops here, so a listener that sets the same text again does not loop. Text and views
// are already new when listeners run.
void InputField::change(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    refresh();
    onValueChanged_.invoke(text_);
}

void InputField::refresh() {
    if (Text* const view = textView_.get()) view->setText(displayedText());
    if (Text* const placeholder = placeholder_.get()) placeholder->gameObject().setActive(text_.empty());
}

void InputField::focus() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    if (UiSystem* const ui = UiSystem::current())
        ui->setFocus(this);
    else
        focusChanged(true);
}

void InputField::onPointerUp(const PointerEvent& event) {
    if (event.over && !event.cancelled) focus();
}

void InputField::focusChanged(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    if (focused)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void InputField::Update() {
    if (!focused_) return;
    const Input* const input = Input::current();
    if (!input) return;
    // Backspace and typing in one frame work on a copy and end in one change: "ab", Backspace and
    // "c" give "ac".
    std::string text = text_;
    if (input->keyPressed("Backspace") && !text.empty()) {
        std::vector<std::string> letters = splitCodePoints(text);
        letters.pop_back();
        text.clear();
        for (const std::string& letter : letters) text += letter;
    }
    // Typed text without line breaks: the field holds one line.
    for (const std::string& letter : splitCodePoints(input->textInput()))
        if (letter != "\n" && letter != "\r") text += letter;
    change(firstLetters(text, characterLimit_));
    // The edit above is stored first, so the submitted text includes letters typed in this same
    // frame.
    if (input->keyPressed("Return") || input->keyPressed("Keypad Enter")) {
        onSubmit_.invoke(text_);
        if (UiSystem* const ui = UiSystem::current(); ui && ui->focusedField() == this)
            ui->setFocus(nullptr);
        else
            focusChanged(false);
    }
}

void InputField::OnDisable() {
    if (!focused_) return;
    if (UiSystem* const ui = UiSystem::current(); ui && ui->focusedField() == this)
        ui->setFocus(nullptr);
    else
        focusChanged(false);
}

}  // namespace engine::ui
