#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/Price.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Sprite.h"

/// One hat of the catalogue. Entry 0 is "no hat" and has no picture.
struct EquipBase {
    std::string equip;                           ///< display name
    std::string unlock;                          ///< price currency: "coin" or "gem" (empty: coin)
    std::shared_ptr<const engine::Sprite> spr;   ///< the hat's picture
    std::int32_t price = 0;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("equip", &EquipBase::equip), field("unlock", &EquipBase::unlock),
                          field("spr", &EquipBase::spr), field("price", &EquipBase::price).within(kLeastPrice, kMostPrice)};
    }
};

/// The hat catalogue.
struct EquipCfg {
    std::vector<EquipBase> equips;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("equips", &EquipCfg::equips)};
    }

    /// A copy of the entry at `index`, or the empty entry at or beyond the end.
    EquipBase getEquip(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= equips.size()) return {};
        return equips[static_cast<std::size_t>(index)];
    }
    int getEquips() const { return static_cast<int>(equips.size()); }
};
