#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/platform/LocalTime.h"
#include "meta/daily/DailyRewardData.h"

/// The seven-day calendar's rules, apart from the dialog that shows them.
namespace dailyreward {

inline constexpr std::array<std::int32_t, 7> kRewards{100, 200, 300, 400, 500, 600, 700};
inline constexpr std::int32_t kLastDay = 6;

/// The record as the dialog uses it on `today`: a claim made on an earlier date no longer
/// holds the calendar back (its cool-down ends; `day` stays).
DailyRewardData opened(DailyRewardData record, const engine::DateTime& today);

/// The record after a claim at `now`: the cool-down starts and the calendar moves on a day.
DailyRewardData claimed(DailyRewardData record, const engine::DateTime& now);

/// How one tab looks for the record.
struct TabLook {
    bool select = false;        ///< the tab to claim next
    bool rewarded = false;      ///< the tab claimed last, while its cool-down runs
    bool interactable = false;  ///< may be pressed
};
TabLook tabLook(int index, const DailyRewardData& record);

/// "Quay Lại Sau \n" and the time left until local midnight, while the cool-down runs; empty
/// otherwise.
std::string coolDownText(const DailyRewardData& record, const engine::DateTime& now);

/// True when `now` is a later local date than the claim's, so the cool-down is over.
bool isLaterDate(const DailyRewardData& record, const engine::DateTime& now);

}  // namespace dailyreward
