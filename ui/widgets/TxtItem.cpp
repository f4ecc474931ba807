/*
 * Looks for a text on its own object when none is set, then rewrites it with the manager's count
 * on each update.
 */
#include "ui/widgets/TxtItem.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"

void TxtItem::Enable() {
    if (!txt) txt = gameObject().getComponent<engine::ui::Text>();
}

void TxtItem::display() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    engine::ui::Text* const text = txt.get();
    if (!text || !manager) return;
    text->setText(std::to_string(manager->getItem(item)));
}
