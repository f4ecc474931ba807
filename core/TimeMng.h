#pragma once

#include "core/TimeData.h"
#include "engine/platform/LocalTime.h"
#include "engine/scene/Behaviour.h"

/// Time scale and date arithmetic; all operations are static.
class TimeMng : public engine::Behaviour {
public:
    /// Sets the engine's time scale (1 normal, 0 frozen).
    static void Scale(float value);
    /// Time left until the end of the day of `time`.
    static DayData ToDayRange(const engine::DateTime& time);
    /// Component-wise difference between `time` and now, without carrying: each component
    /// stands alone and may be negative.
    static TimeData ToTimeRange(const engine::DateTime& time);
};
