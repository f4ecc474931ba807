/*
 * Answers the three requests that need a signed-in player: sending a run, reading a board and
 * fetching a replay. Each starts with caller(), which reads the form, looks up the token's account
 * and fixes the time used for the rest of the request. A sent run is only stored as queued, so its
 * reply carries an id and no result; the result shows up later in the board answer's `sent` part.
 * Board tops go through a small cache guarded by a mutex, while a player's own place and last run
 * come straight from the store.
 */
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

// The body replaces the envelope when sent; `answer` is still filled in so that the reply carries
// an ok status.
Reply whole(std::string body) {
    Reply reply = answered(protocol::statusOk, "", 200);
    reply.body = std::move(body);
    return reply;
}

/// The replay's bytes, or nothing when the text is not a replay file of this format (whether it
/// is of this game version and content, and plays as it claims, is the verifier's to find).
std::optional<std::string> replayBytes(const std::string_view text) {
    std::optional<std::string> bytes = protocol::fromBase64Url(text);
    // The limit applies to the decoded bytes, and is tested before the replay is parsed.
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
    // A distance is passed on only once verified; a queued or refused run shows 0.
    return {.run = std::to_string(run.id), .check = check, .meter = check == protocol::RunCheck::verified ? run.meter : 0};
}

}  // namespace

RunRequests::RunRequests(Store& store, RunSettings settings) : store_(store), settings_(std::move(settings)) {}

RunRequests::Caller RunRequests::caller(const std::string_view body, const std::span<const std::string_view> names) const {
    Caller caller{.form = readForm(body, names, settings_.checksum), .account = 0, .now = settings_.clock()};
    if (caller.form.refusal) return caller;
    // Relies on the token being the first name in the field list, so a new request must keep it
    // there. The account stays 0 when a refusal is set, so callers must test the refusal before
    // using it.
    const std::optional<std::int64_t> account = store_.tokenAccount(tokenHash(caller.form.values[0]), caller.now);
    if (account) caller.account = *account;
    else caller.form.refusal = signedOutAnswer();
    return caller;
}

Reply RunRequests::run(const std::string_view body) {
    const Caller caller = this->caller(body, protocol::runFields);
    if (caller.form.refusal) return *caller.form.refusal;
    const std::optional<std::string> replay = replayBytes(caller.form.values[1]);
    if (!replay) return refused(messages::badReplay);
    // Taken after the replay has been decoded, so an unreadable one costs no turn. The key is the
    // account, so signing in again does not give a player a fresh allowance.
    if (!store_.counters().take("run account " + std::to_string(caller.account), settings_.runsPerAccount,
                                settings_.runWindowSeconds, caller.now))
        return tooMany();
    const std::int64_t id = store_.addRun(
        {.accountId = caller.account, .replay = *replay, .hash = protocol::replayHash(*replay), .sentAt = caller.now});
    Reply reply = answered(protocol::statusOk, messages::runQueued, 200);
    reply.answer.run = std::to_string(id);
    return reply;
}

// The mutex is not held while the store is read, so a slow query does not block boards that are
// cached. Two requests that miss together both query, and the later one's rows stay.
std::vector<BoardRow> RunRequests::top(const std::string& board, const std::int64_t now) {
    {
        const std::lock_guard lock(cacheMutex_);
        const auto cached = cache_.find(board);
        // With 5 s, rows fetched at 100 are served up to 104 and read anew at 105.
        if (cached != cache_.end() && now - cached->second.fetchedAt < settings_.boardCacheSeconds) return cached->second.rows;
    }
    std::vector<BoardRow> rows = store_.boardTop(board, topCount);
    const std::lock_guard lock(cacheMutex_);
    // Drops every expired board, not just this one; keys that nobody asks for again would
    // otherwise stay in the map for good.
    std::erase_if(cache_, [&](const auto& entry) { return now - entry.second.fetchedAt >= settings_.boardCacheSeconds; });
    cache_[board] = CachedTop{.fetchedAt = now, .rows = rows};
    return rows;
}

Reply RunRequests::leaderboard(const std::string_view body) {
    const Caller caller = this->caller(body, protocol::leaderboardFields);
    if (caller.form.refusal) return *caller.form.refusal;
    const std::string& name = caller.form.values[1];
    // The key is used for the cache and the store, while the answer repeats the name as the player
    // sent it.
    const std::optional<std::string> board = boardKey(name, caller.now);
    if (!board) return refused(messages::badBoard);

    protocol::Board answer{.board = name, .top = {}, .own = {}, .near = {}, .sent = {}};
    for (const BoardRow& row : top(*board, caller.now)) answer.top.push_back(entryOf(row));
    // Read afresh, so for a few seconds a player's own line can be ahead of the cached top. A
    // player without an entry gets neither `own` nor `near`.
    if (const std::optional<BoardPlace> place = store_.boardPlace(*board, caller.account, nearCount)) {
        answer.own = entryOf(place->own);
        for (const BoardRow& row : place->near) answer.near.push_back(entryOf(row));
    }
    if (const std::optional<RunState> last = store_.lastRun(caller.account)) answer.sent = sentOf(*last);
    return whole(protocol::writeBoardAnswer(answer));
}

Reply RunRequests::replay(const std::string_view body) {
    const Caller caller = this->caller(body, protocol::replayFields);
    if (caller.form.refusal) return *caller.form.refusal;
    const std::optional<long long> run = decimalIn(caller.form.values[1], 1, 999'999'999);
    // A number that cannot be read, an unknown run and a run not verified all end in the same
    // refusal, so the answer does not tell them apart.
    const std::optional<StoredReplay> stored = run ? store_.verifiedReplay(*run) : std::nullopt;
    if (!stored) return refused(messages::noReplay);
    return whole(protocol::writeReplayAnswer(
        {.run = std::to_string(*run), .replay = protocol::toBase64Url(stored->replay), .hash = stored->hash}));
}

}  // namespace server
