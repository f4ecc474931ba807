/*
 * Looks up authored combos by index; both getters share one bounds test, so -1 or combos.size()
 * yields an empty result instead of an out-of-range read.
 */
#include "game/MdlCfg.h"

namespace {
bool holds(const std::vector<MdlCombo>& combos, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < combos.size();
}
}  // namespace

std::vector<std::string> MdlCfg::getMdls(int index) const {
    if (!holds(combos, index)) return {};
    return combos[static_cast<std::size_t>(index)].mdls;
}

std::optional<std::string> MdlCfg::getTheme(int index) const {
    if (!holds(combos, index)) return std::nullopt;
    return combos[static_cast<std::size_t>(index)].theme;
}
