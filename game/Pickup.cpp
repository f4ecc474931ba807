/*
 * Turns content names into typed pickups through one table. Each lookup narrows the one before it,
 * so a new name needs only a table row, unless it is a currency.
 */
#include "game/Pickup.h"

#include <array>
#include <utility>

namespace {

using enum Pickup::Effect;

/// Every name `collect` takes, and what it pays.
constexpr std::array<std::pair<std::string_view, Pickup>, 6> kPickups{{
    {"coin", {Count::coin, none}},
    {"gem", {Count::gem, none}},
    {"point", {Count::point, none}},
    {"meter", {Count::meter, none}},
    {"magnet", {std::nullopt, magnet}},
    {"punch", {std::nullopt, punch}},
}};

}  // namespace

std::optional<Pickup> pickupNamed(std::string_view name) {
    for (const auto& [pickupName, pickup] : kPickups)
        if (name == pickupName) return pickup;
    return std::nullopt;
}

// "magnet" is found but has no count, so it gives the same empty answer as an unknown name.
std::optional<Count> countNamed(std::string_view name) {
    const std::optional<Pickup> pickup = pickupNamed(name);
    return pickup ? pickup->count : std::nullopt;
}

// An empty count equals neither enum value, so it needs no check.
std::optional<Currency> currencyNamed(std::string_view name) {
    const std::optional<Count> count = countNamed(name);
    if (count == Count::coin) return Currency::coin;
    if (count == Count::gem) return Currency::gem;
    return std::nullopt;
}
