#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/Price.h"
#include "engine/reflect/Fields.h"

/// One playable character: its display name, the pool template of its runner, its price.
struct PlayerBase {
    std::string pName;
    std::string pTemplate;
    std::int32_t price = 0;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("pName", &PlayerBase::pName), field("pTemplate", &PlayerBase::pTemplate),
                          field("price", &PlayerBase::price).within(kLeastPrice, kMostPrice)};
    }
};

/// The character catalogue, indexed by GameData::player.
struct PlayerCfg {
    std::vector<PlayerBase> players;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("players", &PlayerCfg::players)};
    }

    /// The entry at `index`, or an empty entry (no names, price 0) out of range.
    PlayerBase getPlayerBase(int index) const;
    /// The last entry whose template is `pTemplate`; 0 when none is, or for an empty name.
    int getPlayerIndex(const std::string& pTemplate) const;
    int getPlayer() const { return static_cast<int>(players.size()); }
};
