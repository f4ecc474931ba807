#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "core/TimeData.h"
#include "engine/reflect/Fields.h"

/// The seven-day calendar ("daily_data"): when the last claim was made and how many so far.
/// The cool-down runs exactly while `yearData.year` is not 0.
struct DailyRewardData {
    DayData dayData;    ///< local time of the last claim
    YearData yearData;  ///< local date of the last claim; all 0 when no claim is pending
    std::int32_t day = 0;  ///< claims so far, at most 6: also the tab to claim next

    static constexpr std::string_view kName = "DailyRewardData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("dayData", &DailyRewardData::dayData), field("yearData", &DailyRewardData::yearData),
                          field("day", &DailyRewardData::day)};
    }

    bool isCoolDown() const { return yearData.year != 0; }
};
