#include "account/board/BoardRow.h"

#include "account/board/UIBoard.h"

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
    setText(txtName, line->name);
    setText(txtMeter, line->meter);
    if (engine::ui::Image* const back = imgBack.get()) back->setColor(line->own ? kOwn : kPlain);
    if (engine::ui::Button* const play = btnPlay.get(); play && play->gameObject().activeSelf() != bool(line->play))
        play->gameObject().setActive(bool(line->play));
}

void BoardRow::onPlay() {
    const UIBoard::Line* const line = lineOf(infItem.get());
    if (line && line->play) line->play();
}
