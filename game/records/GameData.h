#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"

/// The saved game record: owned characters, tutorial flag, wallet and totals.
/// A new record is a first launch's record.
struct GameData {
    std::vector<std::int32_t> players{0};  ///< owned characters, by catalogue index
    std::string tutorial = "jump";         ///< "jump", "rush", "hold" or "done"
    std::int32_t gem = 0;
    std::int32_t coin = 0;
    std::int32_t point = 0;
    std::int32_t meter = 0;   ///< metres run over all runs
    std::int32_t player = 0;  ///< the character in use
    /// The longest run in metres. Last, and left out by older readers: an older record reads
    /// with 0, and a reader that does not know it skips it.
    std::int32_t bestMeter = 0;

    static constexpr std::string_view kName = "GameData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("players", &GameData::players), field("tutorial", &GameData::tutorial),
                          field("gem", &GameData::gem),         field("coin", &GameData::coin),
                          field("point", &GameData::point),     field("meter", &GameData::meter),
                          field("player", &GameData::player),   field("bestMeter", &GameData::bestMeter)};
    }
};
