/*
 * Builds a new catalogue holding one chosen combo, copied from the source, which itself stays
 * unchanged.
 */
#include "app/ComboChoice.h"

#include "game/MdlCfg.h"

std::shared_ptr<const MdlCfg> onlyCombo(const std::shared_ptr<const MdlCfg>& all, int index) {
    if (!all || index < 0 || index >= all->getCombos()) return nullptr;
    auto one = std::make_shared<MdlCfg>();
    one->combos.push_back(all->combos[static_cast<std::size_t>(index)]);
    return one;
}
