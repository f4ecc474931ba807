/*
 * Checks the daily reward rules as plain functions, with no engine or screen: a record and a date
 * go in, and a new record, a tab's look or a text comes out. opened() brings the record up to the
 * given date and claimed() takes the reward, so a test passes the result of one into the next.
 * What unlocks a tab is a change of calendar date, not a number of hours since the last claim.
 */
#include <gtest/gtest.h>

#include "meta/daily/DailyRewardRules.h"

namespace {

using dailyreward::tabLook;

/// Which tabs are pressable, marked next and marked as claimed last, as "1"/"0" strings.
struct Looks {
    std::string interactable, select, rewarded;
};
// Character i of each string belongs to tab i, so "0100000" under select means that the second tab
// is next.
Looks looksOf(const DailyRewardData& record) {
    Looks looks;
    for (int i = 0; i < 7; ++i) {
        const dailyreward::TabLook look = tabLook(i, record);
        looks.interactable += look.interactable ? '1' : '0';
        looks.select += look.select ? '1' : '0';
        looks.rewarded += look.rewarded ? '1' : '0';
    }
    return looks;
}

const engine::DateTime kEvening{2026, 12, 24, 22, 30, 0};

TEST(DailyReward, TheCalendarThroughClaimsAndDates) {
    DailyRewardData record = dailyreward::opened({}, kEvening);
    Looks looks = looksOf(record);
    EXPECT_EQ(looks.interactable, "1000000") << "first opening: only the first tab";
    EXPECT_EQ(looks.select, "1000000");
    EXPECT_EQ(looks.rewarded, "0000000");
    EXPECT_EQ(dailyreward::coolDownText(record, kEvening), "");

    record = dailyreward::claimed(record, kEvening);
    looks = looksOf(record);
    EXPECT_EQ(looks.interactable, "0000000") << "a claim locks every tab";
    EXPECT_EQ(looks.rewarded, "1000000");
    EXPECT_EQ(looks.select, "0100000");

    record = dailyreward::opened(record, {2026, 12, 24, 23, 59, 0});
    EXPECT_EQ(looksOf(record).interactable, "0000000") << "the same date stays locked";

    // Only an hour and a half has passed since the claim at 22:30, but the date has changed, and
    // that is enough.
    record = dailyreward::opened(record, {2026, 12, 25, 0, 0, 1});
    looks = looksOf(record);
    EXPECT_EQ(looks.interactable, "1100000") << "the next date unlocks up to the next tab";
    EXPECT_EQ(looks.select, "0100000");
    // The claimed mark lasts only for the day of the claim; the first tab is pressable again
    // although it was taken.
    EXPECT_EQ(looks.rewarded, "0000000");
}

TEST(DailyReward, AfterSixClaimsTheSeventhTabComesBackEveryDay) {
    DailyRewardData record;
    // Eight claims on eight dates: the day counter stops at 6, the index of the seventh tab,
    // instead of running on to 8.
    for (int day = 1; day <= 8; ++day) {
        const engine::DateTime date{2027, 1, day, 12, 0, 0};
        record = dailyreward::claimed(dailyreward::opened(record, date), date);
    }
    EXPECT_EQ(record.day, 6);
    record = dailyreward::opened(record, {2027, 1, 9, 8, 0, 0});
    const Looks looks = looksOf(record);
    EXPECT_EQ(looks.select, "0000001");
    EXPECT_EQ(looks.interactable, "1111111");
    EXPECT_EQ(dailyreward::kRewards[6], 700);
}

TEST(DailyReward, WhatCountsAsALaterDate) {
    struct Case {
        YearData claim;
        engine::DateTime now;
        bool later;
    };
    // The two date types list their fields in opposite order: YearData is day, month, year and
    // DateTime is year, month, day. In the third case day 1 is below day 31, so comparing days
    // alone would wrongly answer false.
    const Case cases[] = {
        {{24, 12, 2026}, {2026, 12, 24, 23, 0, 0}, false},
        {{24, 12, 2026}, {2026, 12, 25, 0, 0, 0}, true},
        {{31, 1, 2027}, {2027, 2, 1, 0, 0, 0}, true},   // a later month on an earlier day
        {{31, 12, 2026}, {2027, 1, 1, 0, 0, 0}, true},  // a new year
    };
    for (const Case& c : cases) {
        DailyRewardData record;
        record.yearData = c.claim;
        EXPECT_EQ(dailyreward::isLaterDate(record, c.now), c.later) << c.claim.day << "/" << c.claim.month;
    }
}

TEST(DailyReward, TheCountDownShowsTheTimeLeftUntilMidnight) {
    const DailyRewardData record = dailyreward::claimed({}, kEvening);
    // The count runs to 23:59:59, not to 0:00:00. From 22:30:00 that leaves 1:29:59, and at
    // 23:59:59 it already reads zero.
    EXPECT_EQ(dailyreward::coolDownText(record, kEvening), "Quay Lại Sau \n1 Giờ, 29 Phút, 59 Giây");
    EXPECT_EQ(dailyreward::coolDownText(record, {2026, 12, 24, 23, 59, 59}), "Quay Lại Sau \n0 Giờ, 0 Phút, 0 Giây");
}

}  // namespace
