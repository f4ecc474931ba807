#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "engine/reflect/Fields.h"

/// The stars the player gave the game ("rating_data_key").
struct RatingData {
    std::int32_t rated = 0;

    static constexpr std::string_view kName = "RatingData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("rated", &RatingData::rated)};
    }
};
