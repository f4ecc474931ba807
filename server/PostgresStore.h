#pragma once

#include <atomic>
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
                  std::int64_t now, int liveLimit) override;
    bool endToken(std::string_view tokenHash, std::int64_t now) override;
    int endSessions(std::int64_t accountId) override;
    void banAccount(std::int64_t accountId) override;
    void deleteAccount(std::int64_t accountId) override;
    UploadResult addQuestProgress(const QuestUpload& upload) override;
    std::vector<UploadResult> addQuestProgressAll(std::span<const QuestUpload> uploads) override;
    std::vector<QuestTotal> questTotals() override;
    std::optional<std::int64_t> tokenAccount(std::string_view tokenHash, std::int64_t now) override;
    std::int64_t addRun(const NewRun& run) override;
    std::optional<QueuedRun> takeRun(std::int64_t now, std::int64_t leaseSeconds) override;
    bool finishRun(const FinishedRun& run) override;
    std::optional<RunState> lastRun(std::int64_t accountId) override;
    std::vector<BoardRow> boardTop(std::string_view board, int count) override;
    std::optional<BoardPlace> boardPlace(std::string_view board, std::int64_t accountId, int around) override;
    std::optional<StoredReplay> verifiedReplay(std::int64_t runId) override;
    int schemaVersion() override;
    AttemptCounters& counters() override { return counters_; }

    class Connection;

private:
    /// The rate limits' counters in the table every server process on the database shares.
    class SharedCounters final : public AttemptCounters {
    public:
        explicit SharedCounters(PostgresStore& store) : store_(store) {}
        std::optional<int> take(const std::string& key, int limit, std::int64_t windowSeconds, std::int64_t now) override;
        void giveBack(const std::string& key) override;
        void clear(const std::string& key) override;

    private:
        PostgresStore& store_;
        std::atomic<unsigned> takes_ = 0;  // every so many, run-out windows are dropped
    };

    /// Runs `body` on a pooled connection. A connection found broken (the server restarted or
    /// ended it) is closed with every idle one, and `body` runs once more on a fresh one.
    template <class Body>
    auto withConnection(Body&& body);

    const std::string url_;
    ConnectionPool<Connection> pool_;
    SharedCounters counters_{*this};
    std::atomic<unsigned> uploads_ = 0;  // every so many, ids past their keeping time are dropped
};

}  // namespace server
