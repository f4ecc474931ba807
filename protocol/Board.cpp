/*
 * Writes board and replay answers as JSON and reads them back into the same structures. Both
 * writers wrap their data in one shared envelope; both readers first take the "data" object out of
 * the body, then pull typed members from it. Reading is all or nothing: a required member that is
 * missing or of the wrong type makes the whole result empty, while "own" and "sent" may be absent
 * but must be well formed when present.
 */
#include "protocol/Board.h"

#include <nlohmann/json.hpp>

#include <array>

namespace protocol {

namespace {

using Json = nlohmann::ordered_json;

// The order must match RunCheck, since the enum's value is the index here in both directions.
constexpr std::array<std::string_view, 3> checkTexts = {"queued", "verified", "refused"};

Json entryJson(const BoardEntry& entry) {
    return Json{{"rank", entry.rank}, {"name", entry.name}, {"meter", entry.meter}, {"run", entry.run}, {"hash", entry.hash}};
}

Json entriesJson(const std::vector<BoardEntry>& entries) {
    Json list = Json::array();
    for (const BoardEntry& entry : entries) list.push_back(entryJson(entry));
    return list;
}

std::string envelope(Json data) {
    const Json json{{"status", "200"}, {"message", ""}, {"data", std::move(data)}};
    // Ordered JSON keeps members in the order they were added, so the text starts with the status.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* member(const Json& object, const char* const name) {
    const auto it = object.find(name);
    // The pointer leads into the object itself, so it is usable only while that object lives and
    // is not changed.
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> textOf(const Json& object, const char* const name) {
    const Json* const value = member(object, name);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::int64_t> numberOf(const Json& object, const char* const name) {
    const Json* const value = member(object, name);
    // Only JSON integers pass: 12 is read, while 12.5, 12.0 and the text "12" count as absent.
    if (value == nullptr || !value->is_number_integer()) return std::nullopt;
    return value->get<std::int64_t>();
}

std::optional<BoardEntry> entryOf(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    auto rank = numberOf(json, "rank");
    auto name = textOf(json, "name");
    auto meter = numberOf(json, "meter");
    auto run = textOf(json, "run");
    auto hash = textOf(json, "hash");
    // All five are checked before any is dereferenced below.
    if (!rank || !name || !meter || !run || !hash) return std::nullopt;
    return BoardEntry{*rank, std::move(*name), *meter, std::move(*run), std::move(*hash)};
}

std::optional<std::vector<BoardEntry>> entriesOf(const Json& object, const char* const name) {
    const Json* const list = member(object, name);
    if (list == nullptr || !list->is_array()) return std::nullopt;
    std::vector<BoardEntry> entries;
    entries.reserve(list->size());
    for (const Json& item : *list) {
        auto entry = entryOf(item);
        // One bad entry refuses the whole list, so a caller never gets a board with ranks silently
        // missing.
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// The answer's "data" object, or nothing.
std::optional<Json> dataOf(const std::string_view body) {
    // With exceptions off, a malformed body yields a discarded value instead of throwing.
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto data = json.find("data");
    if (data == json.end() || !data->is_object()) return std::nullopt;
    // The parsed document is local and about to go, so its "data" part is moved out rather than
    // copied.
    return std::move(*data);
}

}  // namespace

// A value outside the enum's three makes at() throw std::out_of_range instead of reading past the
// table.
std::string_view runCheckText(const RunCheck check) { return checkTexts.at(static_cast<std::size_t>(check)); }

std::optional<RunCheck> runCheckOf(const std::string_view text) {
    for (std::size_t i = 0; i < checkTexts.size(); ++i)
        if (checkTexts[i] == text) return static_cast<RunCheck>(i);
    return std::nullopt;
}

std::string writeBoardAnswer(const Board& board) {
    Json data{{"board", board.board}};
    data["top"] = entriesJson(board.top);
    // Left out rather than written as null: readBoard takes any "own" that is present for an
    // entry, and a null would make it refuse the board.
    if (board.own) data["own"] = entryJson(*board.own);
    data["near"] = entriesJson(board.near);
    if (board.sent)
        data["sent"] = Json{{"run", board.sent->run}, {"check", runCheckText(board.sent->check)}, {"meter", board.sent->meter}};
    return envelope(std::move(data));
}

std::string writeReplayAnswer(const ReplayDownload& download) {
    return envelope(Json{{"run", download.run}, {"replay", download.replay}, {"hash", download.hash}});
}

std::optional<Board> readBoard(const std::string_view body) {
    const auto data = dataOf(body);
    if (!data) return std::nullopt;
    Board board;
    auto name = textOf(*data, "board");
    auto top = entriesOf(*data, "top");
    auto near = entriesOf(*data, "near");
    // An empty "top" or "near" list is fine, but the member itself must be there; the writer puts
    // both in even when they are empty.
    if (!name || !top || !near) return std::nullopt;
    board.board = std::move(*name);
    board.top = std::move(*top);
    board.near = std::move(*near);
    if (const Json* const own = member(*data, "own")) {
        board.own = entryOf(*own);
        // A present but malformed entry refuses the board, so an empty own entry in the result
        // means the member was absent.
        if (!board.own) return std::nullopt;
    }
    if (const Json* const sent = member(*data, "sent")) {
        if (!sent->is_object()) return std::nullopt;
        auto run = textOf(*sent, "run");
        const auto check = textOf(*sent, "check");
        const auto meter = numberOf(*sent, "meter");
        // A missing check and an unknown word both end up as no state, so a board with a check
        // such as "done" is refused below.
        const auto state = check ? runCheckOf(*check) : std::nullopt;
        if (!run || !state || !meter) return std::nullopt;
        board.sent = SentRun{std::move(*run), *state, *meter};
    }
    return board;
}

std::optional<ReplayDownload> readReplayDownload(const std::string_view body) {
    const auto data = dataOf(body);
    if (!data) return std::nullopt;
    auto run = textOf(*data, "run");
    auto replay = textOf(*data, "replay");
    auto hash = textOf(*data, "hash");
    if (!run || !replay || !hash) return std::nullopt;
    // The replay is passed on as base64url text; it is neither decoded nor compared with the hash
    // here.
    return ReplayDownload{std::move(*run), std::move(*replay), std::move(*hash)};
}

}  // namespace protocol
