/*
 * Gives the tests plain structs that describe themselves: each has a name and a tuple that ties a
 * text name to each data member. Code that walks the tuple can read or write a record without
 * knowing its type. The structs hold no logic, and their initial values are what a field keeps
 * when nothing is read into it.
 */
#pragma once

// Small records for the XML tests: a list of nested records, optionals, and the volume
// record of the audio manager (three 32-bit reals).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/TimeData.h"
#include "engine/reflect/Fields.h"

struct QuestEntry {
    std::int32_t id = 0;
    std::string name;
    bool done = false;
    float ratio = 0.0f;

    static constexpr std::string_view kName = "QuestEntry";
    // A member missing from this tuple can't be reached through it, so a new member needs an entry
    // here too.
    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("id", &QuestEntry::id), field("name", &QuestEntry::name),
                          field("done", &QuestEntry::done), field("ratio", &QuestEntry::ratio)};
    }
};

// Covers what a flat record can't: a list of records, an optional record and an optional string
// that start out absent, and numbers of 64 bits.
struct Journal {
    std::vector<QuestEntry> quests;
    std::optional<YearData> since;
    std::optional<std::string> note;
    std::int64_t total = 0;
    double precise = 0.0;

    static constexpr std::string_view kName = "Journal";
    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("quests", &Journal::quests), field("since", &Journal::since),
                          field("note", &Journal::note), field("total", &Journal::total),
                          field("precise", &Journal::precise)};
    }
};

struct AudioData {
    float sound = 0.0f;
    float music = 0.0f;
    float theme = 0.0f;

    static constexpr std::string_view kName = "AudioData";
    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("sound", &AudioData::sound), field("music", &AudioData::music),
                          field("theme", &AudioData::theme)};
    }
};
