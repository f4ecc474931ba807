#pragma once

#include <memory>
#include <string>

#include "server/ConnectionPool.h"
#include "server/Store.h"

namespace server {

/// The back end for several server processes: one PostgreSQL database (libpq), a connection
/// per busy thread. Every statement is prepared once per connection and sent with parameters.
class PostgresStore final : public Store {
public:
    /// Connects with a libpq URL ("postgresql://...") and migrates; throws StoreError.
    PostgresStore(std::string url, std::size_t connections);
    ~PostgresStore() override;

    std::optional<std::int64_t> createAccount(const NewAccount& account) override;
    std::optional<StoredAccount> findAccount(std::string_view nameKey) override;
    void addToken(std::int64_t accountId, std::string_view tokenHash, std::int64_t expiresAt,
                  std::int64_t now) override;
    bool addQuestProgress(std::string_view tokenHash, std::int64_t now, int quest, std::string_view day,
                          std::int64_t value) override;
    std::vector<QuestTotal> questTotals() override;
    int schemaVersion() override;

    class Connection;

private:
    template <class Body>
    auto withConnection(Body&& body);

    const std::string url_;
    ConnectionPool<Connection> pool_;
};

}  // namespace server
