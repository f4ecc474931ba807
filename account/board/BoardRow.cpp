/*
 * Draws one list row by asking the board dialog, on every update, for the line its list item now
 * stands at, so no line is held between frames. Pressing play looks the line up again in the same
 * way. Only the name has memory: its width is measured after it was drawn, and the cut carries
 * over until the line's name changes.
 */
#include "account/board/BoardRow.h"

#include <optional>

#include "account/board/UIBoard.h"
#include "engine/ui/UiSystem.h"
#include "protocol/Utf8.h"

namespace {

constexpr engine::Color kPlain{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kOwn{1.0f, 0.86f, 0.45f, 1.0f};

const UIBoard::Line* lineOf(const InfinityItem* item) {
    const UIBoard* const board = UIBoard::Instance();
    return board && item ? board->lineAt(item->scroll.get(), item->Index) : nullptr;
}

void setText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* const shown = text.get(); shown && shown->text() != value) shown->setText(value);
}

}  // namespace

void BoardRow::Enable() { playBinding.bind(btnPlay.get(), [this] { onPlay(); }); }

void BoardRow::display() {
    const UIBoard::Line* const line = lineOf(infItem.get());
    engine::GameObject* const shown = container.get();
    if (shown && shown->activeSelf() != (line != nullptr)) shown->setActive(line != nullptr);
    if (!line) return;
    setText(txtRank, line->rank);
    // A list item can come to show another line, so a cut measured for the old name is dropped and
    // the new one starts whole.
    if (line->name != fullName_) {
        fullName_ = line->name;
        kept_ = 0;
    }
    const std::string name = kept_ == 0 ? fullName_ : UIBoard::shortName(fullName_, kept_);
    // Noted before setText, after which the two texts would be equal. A name just set has not been
    // drawn, so its measured width would be the old text's.
    nameSetThisFrame_ = txtName && txtName->text() != name;
    setText(txtName, name);
    fitName();
    setText(txtMeter, line->meter);
    if (engine::ui::Image* const back = imgBack.get()) back->setColor(line->own ? kOwn : kPlain);
    if (engine::ui::Button* const play = btnPlay.get(); play && play->gameObject().activeSelf() != bool(line->play))
        play->gameObject().setActive(bool(line->play));
}

void BoardRow::fitName() {
    const engine::ui::Text* const name = txtName.get();
    const engine::ui::UiSystem* const ui = engine::ui::UiSystem::current();
    if (!name || !ui || nameSetThisFrame_ || name->text().empty()) return;  // not drawn as it reads yet
    const std::optional<engine::ui::UiRect> box = ui->rectOf(name->gameObject());
    if (!box) return;
    const float room = ui->screen().toWindow(*box).w;
    const float drawn = name->drawnRect().w;
    if (drawn <= room || drawn <= 0.0f) return;
    const std::size_t characters = protocol::utf8Length(name->text()).value_or(name->text().size());
    // As many characters as the room holds at their mean width, less one for the "…".
    const auto fitting = static_cast<std::size_t>(static_cast<float>(characters) * room / drawn);
    // 20 characters drawn 125 wide in a room of 100 give 16, so 14 are kept from the next display
    // on. A cut name still too wide is measured and shortened again, down to one character.
    kept_ = fitting > 2 ? fitting - 2 : 1;
}

void BoardRow::onPlay() {
    const UIBoard::Line* const line = lineOf(infItem.get());
    if (line && line->play) line->play();
}
