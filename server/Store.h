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
    /// Removes the account with its sessions and quest totals; its name is free again.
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
