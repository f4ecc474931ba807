#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"

/// The saved hat record: owned hats and the one worn (entry 0 is "no hat").
struct EquiptData {
    std::vector<std::int32_t> equips{0};
    std::int32_t equip = 0;

    static constexpr std::string_view kName = "EquiptData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("equips", &EquiptData::equips), field("equip", &EquiptData::equip)};
    }
};
