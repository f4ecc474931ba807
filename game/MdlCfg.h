#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"

/// One authored course: its pieces' pool template names in course order, and its background theme.
struct MdlCombo {
    std::vector<std::string> mdls;
    std::string theme;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("mdls", &MdlCombo::mdls), field("theme", &MdlCombo::theme)};
    }
};

/// The course combos. Index 0 is the tutorial course (beach music), index 1 has the street music.
struct MdlCfg {
    std::vector<MdlCombo> combos;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("combos", &MdlCfg::combos)};
    }

    /// The piece names of combo `index`; empty without combos or for an index out of range.
    std::vector<std::string> getMdls(int index) const;
    /// The theme of combo `index`; absent without combos or for an index out of range.
    std::optional<std::string> getTheme(int index) const;
    int getCombos() const { return static_cast<int>(combos.size()); }
};
