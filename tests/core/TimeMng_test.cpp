/*
 * These tests check the date arithmetic of TimeMng and its link to the engine's time scale. The
 * clock is replaced by a fixed date where the result depends on it, and put back right after the
 * call.
 */
#include "core/TimeMng.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"

namespace {

// The day ends at 23:59:59, not at midnight, so its first second has 23:59:59 left. From 12:30:15
// that leaves 23-12, 59-30 and 59-15, or 11:29:44.
TEST(TimeMng, DayRangeIsTheTimeLeftInTheDay) {
    const struct {
        engine::DateTime at;
        DayData left;
    } cases[] = {
        {{2026, 12, 23, 23, 59, 59}, {0, 0, 0}},
        {{2026, 12, 23, 0, 0, 0}, {23, 59, 59}},
        {{2026, 12, 23, 12, 30, 15}, {11, 29, 44}},
    };
    for (const auto& c : cases) {
        const DayData got = TimeMng::ToDayRange(c.at);
        EXPECT_TRUE(engine::reflect::fieldsEqual(got, c.left)) << c.at.hour << ":" << c.at.minute;
    }
}

// Each part is target minus now and may be negative: month 1-12 is -11 and minute 0-45 is -45,
// with nothing borrowed from the larger unit.
TEST(TimeMng, TimeRangeSubtractsEachComponentWithoutCarrying) {
    engine::LocalTime::setSource([] { return engine::DateTime{2026, 12, 23, 10, 45, 50}; });
    const TimeData range = TimeMng::ToTimeRange({2027, 1, 1, 9, 0, 10});
    engine::LocalTime::setSource({});
    EXPECT_EQ(range.yearData.year, 1);
    EXPECT_EQ(range.yearData.month, -11);
    EXPECT_EQ(range.yearData.day, -22);
    EXPECT_EQ(range.dayData.hour, -1);
    EXPECT_EQ(range.dayData.minute, -45);
    EXPECT_EQ(range.dayData.second, -40);
}

TEST(TimeMng, ScaleSetsTheEngineTimeScale) {
    engine::Engine engine;
    TimeMng::Scale(0.0f);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    TimeMng::Scale(1.0f);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

}  // namespace
