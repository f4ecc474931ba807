#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/records/GameData.h"

/// The wallet's arithmetic: every count (coins, gems, points, metres) stays within
/// 0 .. 2^31-1, whatever is added or paid, and a stored count outside that reads clamped.
namespace wallet {

inline constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

/// `have` + `add`, held within 0 .. kMax (a pickup at the top is kept at the top; a payment
/// larger than the balance leaves 0).
constexpr std::int32_t add(std::int32_t have, std::int64_t add) {
    const std::int64_t sum = std::clamp<std::int64_t>(have, 0, kMax) + std::clamp<std::int64_t>(add, -kMax, kMax);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kMax));
}

/// Brings a stored record's counts into range.
inline void clamp(GameData& data) {
    for (std::int32_t* const count : {&data.gem, &data.coin, &data.point, &data.meter}) *count = add(*count, 0);
}

}  // namespace wallet
