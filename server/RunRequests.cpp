#include "server/RunRequests.h"

#include "protocol/Base64Url.h"
#include "protocol/Board.h"
#include "protocol/ReplayFile.h"
#include "protocol/Requests.h"
#include "server/BoardPeriods.h"
#include "server/InputRules.h"
#include "server/Messages.h"
#include "server/Secrets.h"

namespace server {

namespace {

Reply whole(std::string body) {
    Reply reply = answered(protocol::statusOk, "", 200);
    reply.body = std::move(body);
    return reply;
}

/// The replay's bytes, or nothing when the text is not a replay file of this format (whether it
/// is of this game version and content, and plays as it claims, is the verifier's to find).
std::optional<std::string> replayBytes(const std::string_view text) {
    std::optional<std::string> bytes = protocol::fromBase64Url(text);
    if (!bytes || bytes->empty() || bytes->size() > protocol::runBodyLimit) return std::nullopt;
    const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    if (!protocol::readReplay(std::span<const std::uint8_t>(data, bytes->size())).replay) return std::nullopt;
    return bytes;
}

protocol::BoardEntry entryOf(const BoardRow& row) {
    return {.rank = row.rank, .name = row.name, .meter = row.meter, .run = std::to_string(row.run), .hash = row.hash};
}

protocol::SentRun sentOf(const RunState& run) {
    // A run no verifier could play is not on the board either: the game shows it as refused.
    const protocol::RunCheck check = run.state == runQueued     ? protocol::RunCheck::queued
                                     : run.state == runVerified ? protocol::RunCheck::verified
                                                                : protocol::RunCheck::refused;
    return {.run = std::to_string(run.id), .check = check, .meter = check == protocol::RunCheck::verified ? run.meter : 0};
}

}  // namespace

RunRequests::RunRequests(Store& store, RunSettings settings) : store_(store), settings_(std::move(settings)) {}

Reply RunRequests::run(const std::string_view body) {
    const Fields form = readForm(body, protocol::runFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::int64_t now = settings_.clock();
    const std::optional<std::int64_t> account = store_.tokenAccount(tokenHash(form.values[0]), now);
    if (!account) return signedOutAnswer();
    const std::optional<std::string> replay = replayBytes(form.values[1]);
    if (!replay) return refused(messages::badReplay);
    if (!store_.counters().take("run account " + std::to_string(*account), settings_.runsPerAccount,
                                settings_.runWindowSeconds, now))
        return tooMany();
    const std::int64_t id =
        store_.addRun({.accountId = *account, .replay = *replay, .hash = protocol::replayHash(*replay), .sentAt = now});
    Reply reply = answered(protocol::statusOk, messages::runQueued, 200);
    reply.answer.run = std::to_string(id);
    return reply;
}

std::vector<BoardRow> RunRequests::top(const std::string& board, const std::int64_t now) {
    {
        const std::lock_guard lock(cacheMutex_);
        const auto cached = cache_.find(board);
        if (cached != cache_.end() && now - cached->second.fetchedAt < settings_.boardCacheSeconds) return cached->second.rows;
    }
    std::vector<BoardRow> rows = store_.boardTop(board, topCount);
    const std::lock_guard lock(cacheMutex_);
    std::erase_if(cache_, [&](const auto& entry) { return now - entry.second.fetchedAt >= settings_.boardCacheSeconds; });
    cache_[board] = CachedTop{.fetchedAt = now, .rows = rows};
    return rows;
}

Reply RunRequests::leaderboard(const std::string_view body) {
    const Fields form = readForm(body, protocol::leaderboardFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::int64_t now = settings_.clock();
    const std::optional<std::int64_t> account = store_.tokenAccount(tokenHash(form.values[0]), now);
    if (!account) return signedOutAnswer();
    const std::optional<std::string> board = boardKey(form.values[1], now);
    if (!board) return refused(messages::badBoard);

    protocol::Board answer{.board = form.values[1], .top = {}, .own = {}, .near = {}, .sent = {}};
    for (const BoardRow& row : top(*board, now)) answer.top.push_back(entryOf(row));
    if (const std::optional<BoardPlace> place = store_.boardPlace(*board, *account, nearCount)) {
        answer.own = entryOf(place->own);
        for (const BoardRow& row : place->near) answer.near.push_back(entryOf(row));
    }
    if (const std::optional<RunState> last = store_.lastRun(*account)) answer.sent = sentOf(*last);
    return whole(protocol::writeBoardAnswer(answer));
}

Reply RunRequests::replay(const std::string_view body) {
    const Fields form = readForm(body, protocol::replayFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    if (!store_.tokenAccount(tokenHash(form.values[0]), settings_.clock())) return signedOutAnswer();
    const std::optional<long long> run = decimalIn(form.values[1], 1, 999'999'999);
    const std::optional<StoredReplay> stored = run ? store_.verifiedReplay(*run) : std::nullopt;
    if (!stored) return refused(messages::noReplay);
    return whole(protocol::writeReplayAnswer(
        {.run = std::to_string(*run), .replay = protocol::toBase64Url(stored->replay), .hash = stored->hash}));
}

}  // namespace server
