#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/records/GameData.h"

/// The counts of the game record that the wallet keeps: the two currencies, and the points and
/// metres of all runs.
enum class Count : std::uint8_t { coin, gem, point, meter };

/// What prices are paid in.
enum class Currency : std::uint8_t { coin, gem };

constexpr Count countOf(Currency currency) { return currency == Currency::coin ? Count::coin : Count::gem; }

/// The player's wallet: the counts of the game record, each held within 0 .. 2^31-1 whatever is
/// added or paid (a stored count outside that reads clamped). It keeps no count of its own: it
/// reads and writes the record it is given, and reads 0 while there is none.
class Wallet {
public:
    static constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

    explicit Wallet(std::optional<GameData>& record) : record_(record) {}

    std::int32_t count(Count which) const;
    /// Adds `amount` to the count (a negative amount takes away); nothing without a record.
    void add(Count which, std::int64_t amount);
    /// Whether `price` of `currency` can be paid: a record, a price of 0 or more (a negative
    /// one would pay the player) and as much held.
    bool canPay(Currency currency, std::int64_t price) const;

    /// `have` + `add`, held within 0 .. kMax (a pickup at the top is kept at the top; a payment
    /// larger than the balance leaves 0).
    static constexpr std::int32_t sum(std::int32_t have, std::int64_t add) {
        const std::int64_t sum = std::clamp<std::int64_t>(have, 0, kMax) + std::clamp<std::int64_t>(add, -kMax, kMax);
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kMax));
    }
    /// Brings a stored record's counts into range; what it replaced, one text per count
    /// ("coin -500 read as 0"), empty when every count was in range.
    static std::vector<std::string> clamp(GameData& data);

private:
    /// The record's field that holds the count.
    static constexpr std::int32_t GameData::*field(Count which) {
        switch (which) {
            case Count::coin: return &GameData::coin;
            case Count::gem: return &GameData::gem;
            case Count::point: return &GameData::point;
            case Count::meter: return &GameData::meter;
        }
        return &GameData::coin;  // not reached: every count is named above
    }

    std::optional<GameData>& record_;
};
