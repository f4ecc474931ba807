#pragma once

#include <string>

namespace engine::ui {
class Button;
class InputField;
}  // namespace engine::ui

/// The account the bot is given: with an e-mail it registers, without one it signs in.
struct BotAccountOrder {
    std::string name;
    std::string password;
    std::string email;
};

/// Links the bot's account on the intro the way a person does: opens the settings dialog,
/// signs out first when an account is stored, picks the form, types each field into its
/// input (a tap gives it the keyboard, then the letters come as typed text), presses the
/// form's button, waits for the answer and closes the settings dialog. One action a frame.
class AccountBot {
public:
    /// Frames it waits for an answer before it gives up (the client's own time-out is longer
    /// only when the server is not there at all, and then a notice ends the wait first).
    static constexpr int kAnswerFrames = 60 * 40;

    explicit AccountBot(BotAccountOrder order) : order_(std::move(order)) {}

    /// One step while the intro is open; true while the bot is busy with the account.
    bool step();
    bool done() const { return stage_ == Stage::done; }

private:
    enum class Stage { openSetting, signOut, pickForm, type, submit, wait, closeSetting, done };

    /// Types `text` into `field`: a tap, then the letters; true once the field holds it.
    bool typeInto(engine::ui::InputField* field, const std::string& text);
    bool registering() const { return !order_.email.empty(); }

    BotAccountOrder order_;
    Stage stage_ = Stage::openSetting;
    int field_ = 0;       ///< the form's field being typed
    static constexpr int kTypedFrames = 4;
    bool typed_ = false;  ///< the letters of field_ are on their way
    int typedFrames_ = 0;  ///< frames since they were typed
    int waitFrames_ = 0;
};
