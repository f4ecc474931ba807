#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/Price.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Sprite.h"

/// One entry of a counted-goods catalogue (vehicles, power-ups): bought one unit at a time,
/// always for coins, up to `limit` units held (0: no maximum).
struct LimitEquipBase {
    std::string equip;                          ///< display name
    std::shared_ptr<const engine::Sprite> spr;  ///< the shop's picture
    std::int32_t limit = 0;
    std::int32_t price = 0;
    /// The pool template ridden in a run (vehicles); its root's name contains "shield", so
    /// that the runner riding it counts as shielded.
    std::string ride;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("equip", &LimitEquipBase::equip), field("spr", &LimitEquipBase::spr),
                          field("limit", &LimitEquipBase::limit), field("price", &LimitEquipBase::price).within(kLeastPrice, kMostPrice),
                          field("ride", &LimitEquipBase::ride)};
    }
};

/// A counted-goods catalogue.
struct LimitEquipCfg {
    std::vector<LimitEquipBase> limitEquips;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("limitEquips", &LimitEquipCfg::limitEquips)};
    }

    /// A copy of the entry at `index`, or the empty entry outside the catalogue.
    LimitEquipBase getLimitEquip(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= limitEquips.size()) return {};
        return limitEquips[static_cast<std::size_t>(index)];
    }
    int getLimitEquips() const { return static_cast<int>(limitEquips.size()); }
};
