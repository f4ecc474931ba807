#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "core/TimeData.h"
#include "engine/platform/LocalTime.h"
#include "engine/reflect/Fields.h"

/// The lucky spin's record ("spin_data"): the local date of the last free spin.
struct SpinData {
    YearData yearData;       ///< all 0 before the first spin
    std::int32_t spins = 0;  ///< free spins taken so far

    static constexpr std::string_view kName = "SpinData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("yearData", &SpinData::yearData), field("spins", &SpinData::spins)};
    }

    /// One free spin per local day.
    bool hasFreeSpin(const engine::DateTime& today) const {
        return !(yearData.day == today.day && yearData.month == today.month && yearData.year == today.year);
    }
    void spent(const engine::DateTime& today) {
        yearData = YearData{today.day, today.month, today.year};
        ++spins;
    }
};
