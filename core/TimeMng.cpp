/*
 * Passes the time scale to the engine and subtracts times field by field, keeping no state of its
 * own.
 */
#include "core/TimeMng.h"

#include "engine/loop/Engine.h"

// Without an engine the value is dropped, not kept for later.
void TimeMng::Scale(float value) {
    if (engine::Engine* const engine = engine::Engine::instance()) engine->time().setTimeScale(value);
}

// Counts to 23:59:59, not to midnight, so no field needs a borrow: 18:30:15 gives 5 h 29 min 44 s.
DayData TimeMng::ToDayRange(const engine::DateTime& time) {
    return DayData{23 - time.hour, 59 - time.minute, 59 - time.second};
}

TimeData TimeMng::ToTimeRange(const engine::DateTime& time) {
    TimeData range;
    // The current time is read afresh for each component.
    range.yearData.year = time.year - engine::LocalTime::now().year;
    range.yearData.month = time.month - engine::LocalTime::now().month;
    range.yearData.day = time.day - engine::LocalTime::now().day;
    range.dayData.hour = time.hour - engine::LocalTime::now().hour;
    range.dayData.minute = time.minute - engine::LocalTime::now().minute;
    range.dayData.second = time.second - engine::LocalTime::now().second;
    return range;
}
