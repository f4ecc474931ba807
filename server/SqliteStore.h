#pragma once

#include <atomic>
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
    class Commits;

private:
    const std::filesystem::path file_;
    const std::unique_ptr<Commits> commits_;  // wakes this process's writers waiting for the lock
    ConnectionPool<Connection> pool_;
    MemoryCounters counters_;  // one process serves a SQLite file
    std::atomic<unsigned> uploads_ = 0;  // every so many, ids past their keeping time are dropped
};

}  // namespace server
