#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"

/// Held count of each vehicle, by catalogue index; absent until a vehicle is first taken.
struct LimitData {
    std::optional<std::vector<std::int32_t>> items;

    static constexpr std::string_view kName = "LimitData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("items", &LimitData::items)};
    }
};
