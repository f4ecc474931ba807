#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/Wallet.h"

/// What the game manager's `collect` pays for a name: a count of the wallet, or an effect on
/// the run. Names come from the content and the callers; inside, counts and currencies go by
/// their enums.
struct Pickup {
    enum class Effect : std::uint8_t {
        none,
        magnet,  ///< the runner's magnet: never saved
        punch,   ///< the chaser is sent back
    };
    std::optional<Count> count;
    Effect effect = Effect::none;
};

/// The pickup a name stands for: "coin", "gem", "point", "meter", "magnet" or "punch"; none
/// for any other name.
std::optional<Pickup> pickupNamed(std::string_view name);
/// The count a name stands for: "coin", "gem", "point" or "meter"; none for any other name.
std::optional<Count> countNamed(std::string_view name);
/// The currency a name stands for: "coin" or "gem"; none for any other name.
std::optional<Currency> currencyNamed(std::string_view name);
