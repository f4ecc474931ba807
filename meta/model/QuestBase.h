#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"

/// One daily quest. Its index in the catalogue is its identity, and the indexes have fixed
/// meanings: 0 distance and quests done, 1 jumps, 2 glides, 3 rushes, 4 crabs, 5 carts.
struct QuestBase {
    std::string quest;  ///< title shown in the list
    std::string note;
    std::int32_t purpose = 0;  ///< target count
    std::int32_t reward = 0;   ///< coins paid on claim

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("quest", &QuestBase::quest), field("note", &QuestBase::note),
                          field("purpose", &QuestBase::purpose), field("reward", &QuestBase::reward)};
    }
};

/// The quest catalogue (config/quest.json).
struct QuestCfg {
    std::vector<QuestBase> bases;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("bases", &QuestCfg::bases)};
    }
};
