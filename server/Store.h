#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    std::string nameKey;   ///< the uniqueness key of the name (see Accounts.h)
    std::string passwordHash;  ///< Argon2id string
    std::string email;
    std::int64_t createdAt = 0;  ///< Unix seconds
};

struct StoredAccount {
    std::int64_t id = 0;
    std::string uid;
    std::string passwordHash;
};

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
    /// Stores a token hash for the account and drops the account's expired tokens.
    virtual void addToken(std::int64_t accountId, std::string_view tokenHash, std::int64_t expiresAt,
                          std::int64_t now) = 0;
    /// Adds `value` to the quest's total of that day for the owner of a token that has not
    /// expired at `now`; false when no such token exists.
    virtual bool addQuestProgress(std::string_view tokenHash, std::int64_t now, int quest, std::string_view day,
                                  std::int64_t value) = 0;
    /// Every total, by uid, quest and day.
    virtual std::vector<QuestTotal> questTotals() = 0;
    /// The schema version the database is at.
    virtual int schemaVersion() = 0;
};

/// Opens "sqlite:FILE" or "postgresql://..." (also "postgres://...") and migrates its schema;
/// throws StoreError for another form or a failure. `connections` bounds the open connections.
std::unique_ptr<Store> openStore(std::string_view url, std::size_t connections);

}  // namespace server
