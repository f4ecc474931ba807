/*
 * Looks characters up by list position or by template name, answering bad input with defaults.
 */
#include "game/PlayerCfg.h"

PlayerBase PlayerCfg::getPlayerBase(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= players.size()) return {};
    return players[static_cast<std::size_t>(index)];
}

int PlayerCfg::getPlayerIndex(const std::string& pTemplate) const {
    int found = 0;
    if (pTemplate.empty()) return found;
    // No early exit: a template at 1 and 3 gives 3.
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i].pTemplate == pTemplate) found = static_cast<int>(i);
    return found;
}
