#pragma once

#include <memory>

struct MdlCfg;

/// A course catalogue holding only combo `index` of `all` (so every course is that one);
/// nullptr when `all` is absent or has no such combo.
std::shared_ptr<const MdlCfg> onlyCombo(const std::shared_ptr<const MdlCfg>& all, int index);
