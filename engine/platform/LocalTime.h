#pragma once

#include <functional>

namespace engine {

/// A local calendar date and time of day.
struct DateTime {
    int year = 1970;
    int month = 1;   ///< 1..12
    int day = 1;     ///< 1..31
    int hour = 0;    ///< 0..23
    int minute = 0;  ///< 0..59
    int second = 0;  ///< 0..59
    bool operator==(const DateTime&) const = default;
};

/// The local date and time. Tests replace the source to fix "now".
class LocalTime {
public:
    static DateTime now();
    /// Replaces the source of now(); an empty function restores the system clock.
    static void setSource(std::function<DateTime()> source);
};

}  // namespace engine
