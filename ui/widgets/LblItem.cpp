/*
 * Rewrites the text with the manager's count on each update; an empty item leaves the text
 * untouched.
 */
#include "ui/widgets/LblItem.h"

#include "core/Singleton.h"
#include "game/GameMng.h"

void LblItem::display() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    engine::ui::Text* const text = txt.get();
    if (item.empty() || !text || !manager) return;
    text->setText(std::to_string(manager->getItem(item)));
}
