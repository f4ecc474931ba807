#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/TimeData.h"
#include "engine/reflect/Fields.h"

/// One quest's progress on the record's day.
struct QuestDataBase {
    std::string quest;  ///< title, copied from the catalogue when the record is built
    std::int32_t collected = 0;
    std::int32_t purpose = 0;  ///< target, copied from the catalogue when the record is built
    bool isReward = false;     ///< the reward was claimed

    static constexpr std::string_view kName = "QuestDataBase";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("quest", &QuestDataBase::quest), field("collected", &QuestDataBase::collected),
                          field("purpose", &QuestDataBase::purpose), field("isReward", &QuestDataBase::isReward)};
    }
};

/// The day's quest progress ("quest_data"): entry i belongs to quest i.
struct QuestData {
    std::vector<QuestDataBase> dataBases;
    YearData yearData;  ///< the local date the record was built for; all 0 if never dated

    static constexpr std::string_view kName = "QuestData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("dataBases", &QuestData::dataBases), field("yearData", &QuestData::yearData)};
    }
};

/// Progress counted and not yet delivered to the game server, per quest ("quest_upload").
/// Kept across launches so that a failed request or a closed game loses nothing.
struct QuestUploadData {
    std::vector<std::int32_t> pending;

    static constexpr std::string_view kName = "QuestUploadData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("pending", &QuestUploadData::pending)};
    }
};
