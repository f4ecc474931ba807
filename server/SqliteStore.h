#pragma once

#include <filesystem>
#include <memory>

#include "server/ConnectionPool.h"
#include "server/Store.h"

namespace server {

/// The embedded back end: one SQLite file in WAL mode, a connection per busy thread. A writer
/// that finds the write lock taken waits to be woken by the commit that frees it.
class SqliteStore final : public Store {
public:
    /// Opens (or creates) the file and migrates it; throws StoreError.
    SqliteStore(std::filesystem::path file, std::size_t connections);
    ~SqliteStore() override;

    std::optional<std::int64_t> createAccount(const NewAccount& account) override;
    std::optional<StoredAccount> findAccount(std::string_view nameKey) override;
    void addToken(std::int64_t accountId, std::string_view tokenHash, std::int64_t expiresAt,
                  std::int64_t now) override;
    bool addQuestProgress(std::string_view tokenHash, std::int64_t now, int quest, std::string_view day,
                          std::int64_t value) override;
    std::vector<QuestTotal> questTotals() override;
    int schemaVersion() override;

    class Connection;
    class Commits;

private:
    const std::filesystem::path file_;
    const std::unique_ptr<Commits> commits_;  // wakes this process's writers waiting for the lock
    ConnectionPool<Connection> pool_;
};

}  // namespace server
