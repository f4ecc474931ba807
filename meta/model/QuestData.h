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

/// One amount counted for a quest and not yet taken by the game server. It belongs to the
/// account it was counted for and to the day of the record it was counted in; once sent it
/// keeps its request id until an answer takes it off, so a repeat is never counted twice.
struct QuestAmount {
    std::int32_t quest = 0;  ///< quest index
    std::int32_t value = 0;
    std::string day;      ///< the local date it was counted on, YYYY-MM-DD
    std::string owner;    ///< the user id; empty: counted signed out, for the next sign-in
    std::string request;  ///< the id it was sent with; empty until it is first sent

    static constexpr std::string_view kName = "QuestAmount";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("quest", &QuestAmount::quest), field("value", &QuestAmount::value),
                          field("day", &QuestAmount::day), field("owner", &QuestAmount::owner),
                          field("request", &QuestAmount::request)};
    }
};

/// Progress counted and not yet delivered to the game server ("quest_upload"), kept across
/// launches so that a failed request or a closed game loses nothing.
struct QuestUploadData {
    /// The older form: one amount per quest, with no day and no account. Read, never written.
    std::vector<std::int32_t> pending;
    std::vector<QuestAmount> amounts;

    static constexpr std::string_view kName = "QuestUploadData";

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("pending", &QuestUploadData::pending), field("amounts", &QuestUploadData::amounts)};
    }
};
