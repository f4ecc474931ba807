/*
 * Holds dates and times as plain signed integers, with field tables that pair each member with its
 * name for reflection. Nothing here checks or carries values, so the same types hold negative
 * differences as well as clock readings.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "engine/reflect/Fields.h"

/// A time of day, or a span of hours, minutes and seconds.
struct DayData {
    // TimeMng fills a DayData by position, so hour, minute and second must keep this order:
    // DayData{5, 29, 44} is 5 h 29 min 44 s.
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;

    static constexpr std::string_view kName = "DayData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("hour", &DayData::hour), field("minute", &DayData::minute),
                          field("second", &DayData::second)};
    }
};

/// A calendar date, or a span of days, months and years.
struct YearData {
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;

    static constexpr std::string_view kName = "YearData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("day", &YearData::day), field("month", &YearData::month),
                          field("year", &YearData::year)};
    }
};

struct TimeData {
    DayData dayData;
    YearData yearData;

    static constexpr std::string_view kName = "TimeData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("dayData", &TimeData::dayData), field("yearData", &TimeData::yearData)};
    }
};
