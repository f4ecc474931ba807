/*
 * Computes the calendar's state from a record and a given time, without reading the clock or
 * changing the caller's record, so the caller has to keep what is returned.
 */
#include "meta/daily/DailyRewardRules.h"

#include <algorithm>

namespace dailyreward {

bool isLaterDate(const DailyRewardData& record, const engine::DateTime& now) {
    // For a claim on 31 January, 1 February is later through its month alone, although its day is
    // smaller.
    const YearData& claim = record.yearData;
    // Field by field, as the calendar has always compared: any later field is a later date.
    return !(now.year <= claim.year && now.month <= claim.month && now.day <= claim.day);
}

DailyRewardData opened(DailyRewardData record, const engine::DateTime& today) {
    if (isLaterDate(record, today)) {
        record.dayData = DayData{};
        record.yearData = YearData{};
    }
    return record;
}

DailyRewardData claimed(DailyRewardData record, const engine::DateTime& now) {
    record.dayData = DayData{now.hour, now.minute, now.second};
    record.yearData = YearData{now.day, now.month, now.year};
    // The count stops at the last tab: 5 becomes 6, and 6 stays 6.
    record.day = std::min(record.day + 1, kLastDay);
    return record;
}

TabLook tabLook(int index, const DailyRewardData& record) {
    const bool coolDown = record.isCoolDown();
    TabLook look;
    // After claiming tab 2 the record's day is 3, so tab 2 is marked as rewarded and tab 3 as
    // next, while no tab can be pressed.
    look.rewarded = coolDown && record.day >= 1 && index == record.day - 1;
    look.select = index == record.day;
    look.interactable = !coolDown && index <= record.day;
    return look;
}

// At 21:30:15 the text shows 2 hours, 29 minutes and 44 seconds; at 23:59:59 all three are 0.
std::string coolDownText(const DailyRewardData& record, const engine::DateTime& now) {
    if (!record.isCoolDown()) return {};
    // The cool-down ends at local midnight.
    return "Quay Lại Sau \n" + std::to_string(23 - now.hour) + " Giờ, " + std::to_string(59 - now.minute) +
           " Phút, " + std::to_string(59 - now.second) + " Giây";
}

}  // namespace dailyreward
