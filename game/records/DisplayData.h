#pragma once

#include <string_view>
#include <tuple>

#include "engine/reflect/Fields.h"

/// The display choices: desktop fullscreen, and less motion (no camera shake, no flashes).
struct DisplayData {
    bool fullscreen = false;
    bool reduceMotion = false;

    static constexpr std::string_view kName = "DisplayData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("fullscreen", &DisplayData::fullscreen), field("reduceMotion", &DisplayData::reduceMotion)};
    }
};
