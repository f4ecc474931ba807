#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/RateLimiter.h"

namespace server {

/// A database failure (unreachable, full, corrupt): the request is answered "500".
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Two accounts would share a unique public id (the caller draws another).
class UidTaken : public StoreError {
public:
    UidTaken() : StoreError("uid taken") {}
};

struct NewAccount {
    std::string uid;       ///< random public id
    std::string name;      ///< as typed
    std::string nameKey;   ///< the uniqueness key of the name (see InputRules.h)
    std::string passwordHash;  ///< Argon2id string
    std::string email;
    std::int64_t createdAt = 0;  ///< Unix seconds
};

struct StoredAccount {
    std::int64_t id = 0;
    std::string uid;
    std::string passwordHash;
    bool banned = false;  ///< signs in no more (see Store::banAccount)
};

/// One quest upload for the owner of a token.
struct QuestUpload {
    std::string_view tokenHash;
    std::int64_t now = 0;  ///< Unix seconds: the token must not have expired
    int quest = 0;
    std::string_view day;  ///< the day it is booked on, "2026-12-24"
    std::int64_t value = 0;
    /// The upload's own id: one applied before (kept two days) is not applied again. Empty:
    /// no repeat check (uploads of older games).
    std::string_view request;
};

/// A quest upload that owns its texts, to wait in a queue for its transaction.
struct HeldUpload {
    std::string tokenHash;
    std::int64_t now = 0;
    int quest = 0;
    std::string day;
    std::int64_t value = 0;
    std::string request;

    QuestUpload view() const {
        return {.tokenHash = tokenHash, .now = now, .quest = quest, .day = day, .value = value, .request = request};
    }
};

enum class UploadResult { applied, repeated, signedOut };

/// How long the ids of applied uploads are kept.
inline constexpr std::int64_t requestIdsKeptSeconds = 2 * 24 * 60 * 60;

/// Whether the ids past their keeping time are dropped with the uploads numbered `before` to
/// `before + count - 1` since the start: with the first and then every 1024th.
constexpr bool pruneDue(const unsigned before, const std::size_t count) {
    return before % 1024 == 0 || before % 1024 + count > 1024;
}

/// One account's total of one quest on one day (UTC).
struct QuestTotal {
    std::string uid;
    int quest = 0;
    std::string day;  ///< "2026-12-24"
    std::int64_t total = 0;
};

/// A run sent to be checked.
struct NewRun {
    std::int64_t accountId = 0;
    std::string_view replay;  ///< the replay file's bytes
    std::string_view hash;    ///< protocol::replayHash of them
    std::int64_t sentAt = 0;  ///< Unix seconds
};

/// A run a verifier has taken from the queue, leased to it for the lease takeRun was given.
struct QueuedRun {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string replay;
    std::int64_t sentAt = 0;
    int attempts = 0;  ///< times it was taken, this one included
};

/// Where a run stands: "queued" (waiting or being played), "verified", "refused" (its replay
/// does not give what it claims, or broke a limit) or "failed" (no verifier could play it).
inline constexpr std::string_view runQueued = "queued";
inline constexpr std::string_view runVerified = "verified";
inline constexpr std::string_view runRefused = "refused";
inline constexpr std::string_view runFailed = "failed";

/// How a verifier finished a run. A verified one enters `boards` (the period keys of its
/// sending time) with `meter` when it beats the account's entry there.
struct FinishedRun {
    std::int64_t id = 0;
    std::string_view state;  ///< runVerified, runRefused or runFailed
    std::int64_t meter = 0;
    std::int64_t now = 0;
    std::vector<std::string> boards;
};

struct RunState {
    std::int64_t id = 0;
    std::string state;
    std::int64_t meter = 0;
};

/// One line of a board, from the index.
struct BoardRow {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t meter = 0;
    std::int64_t run = 0;
    std::string hash;
};

/// An account's line on a board with up to `around` lines above and below it (its own included).
struct BoardPlace {
    BoardRow own;
    std::vector<BoardRow> near;
};

struct StoredReplay {
    std::string replay;
    std::string hash;
};

/// The server's storage. Every operation is safe to call from many threads at once and throws
/// StoreError when the database fails. Several server processes may share one database.
class Store {
public:
    virtual ~Store() = default;

    /// The new account's row id, or nothing when the name key is taken. Throws UidTaken.
    virtual std::optional<std::int64_t> createAccount(const NewAccount& account) = 0;
    virtual std::optional<StoredAccount> findAccount(std::string_view nameKey) = 0;
    /// Stores a token hash for the account, drops the account's expired tokens and ends its
    /// oldest ones past the newest `liveLimit`.
    virtual void addToken(std::int64_t accountId, std::string_view tokenHash, std::int64_t expiresAt,
                          std::int64_t now, int liveLimit) = 0;
    /// Ends one session; false when the token was unknown or had expired at `now`.
    virtual bool endToken(std::string_view tokenHash, std::int64_t now) = 0;
    /// Ends every session of the account; how many there were.
    virtual int endSessions(std::int64_t accountId) = 0;
    /// Ends the account's sessions and refuses its sign-ins from now on.
    virtual void banAccount(std::int64_t accountId) = 0;
    /// Removes the account with its sessions, quest totals, runs and board entries; its name is free again.
    virtual void deleteAccount(std::int64_t accountId) = 0;
    /// Adds the upload's value to the quest's total of its day for the token's owner, in one
    /// transaction with the record of its id: signedOut when no live token matches, repeated
    /// (and nothing added) when the id was applied already.
    virtual UploadResult addQuestProgress(const QuestUpload& upload) = 0;
    /// Applies the uploads as addQuestProgress would, one after the other in their order, in one
    /// transaction and one commit: every result once it is committed, or a throw with nothing kept.
    virtual std::vector<UploadResult> addQuestProgressAll(std::span<const QuestUpload> uploads) = 0;
    /// Every total, by uid, quest and day.
    virtual std::vector<QuestTotal> questTotals() = 0;
    /// The account of a live token.
    virtual std::optional<std::int64_t> tokenAccount(std::string_view tokenHash, std::int64_t now) = 0;
    /// Queues a run; its id.
    virtual std::int64_t addRun(const NewRun& run) = 0;
    /// Takes the oldest queued run whose lease has run out (none taken, or the last holder
    /// died), leasing it until now + leaseSeconds; several verifiers never take one at once.
    virtual std::optional<QueuedRun> takeRun(std::int64_t now, std::int64_t leaseSeconds) = 0;
    /// Records a run's end (and a verified one's board entries) in one transaction; false, and
    /// nothing changed, when it was finished already.
    virtual bool finishRun(const FinishedRun& run) = 0;
    /// The account's last sent run.
    virtual std::optional<RunState> lastRun(std::int64_t accountId) = 0;
    /// The best `count` lines of a board, best first.
    virtual std::vector<BoardRow> boardTop(std::string_view board, int count) = 0;
    /// The account's line on a board and its neighbours; nothing when it has none there.
    virtual std::optional<BoardPlace> boardPlace(std::string_view board, std::int64_t accountId, int around) = 0;
    /// The replay of a verified run.
    virtual std::optional<StoredReplay> verifiedReplay(std::int64_t runId) = 0;
    /// The schema version the database is at.
    virtual int schemaVersion() = 0;
    /// The counters of the rate limits: in the database, shared by every server process on
    /// it, or in this process only where the back end is one process's file.
    virtual AttemptCounters& counters() = 0;
};

/// Opens "sqlite:FILE" or "postgresql://..." (also "postgres://...") and migrates its schema;
/// throws StoreError for another form or a failure. `connections` bounds the open connections.
std::unique_ptr<Store> openStore(std::string_view url, std::size_t connections);

}  // namespace server
