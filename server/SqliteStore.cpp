/*
 * Keeps accounts, tokens, quest totals, runs and boards in one SQLite file in WAL mode. Each store
 * method borrows a connection from the pool and uses statements that the connection prepares once
 * and caches; changes that must hold together run inside inWriteTransaction. Writers that find the
 * file locked sleep in the busy handler until the shared Commits object reports the end of a
 * transaction. The constructor migrates the schema before the store can be used. Statements have
 * to be stepped to their end or reset when done, since an unfinished one keeps its read lock and
 * the connection is used again.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "server/BoardQueries.h"
#include "server/Migrations.h"

namespace server {

namespace {

/// One prepared statement, reset after each use. Parameters are bound, never spliced.
class Statement {
public:
    Statement(sqlite3* db, const char* const sql) : db_(db) {
        // The persistent flag tells SQLite that the statement will be kept for long. After a
        // failed prepare the pointer is null, so nothing leaks although the destructor does not
        // run.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Starts a use: clears the previous one's state and bindings.
    Statement& begin() {
        // Resetting leaves the old bindings in place, so they are cleared separately. The code
        // returned by reset repeats the last step's error, which step() has already thrown, and is
        // ignored.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        return *this;
    }
    Statement& bind(const int index, const std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view need not live until
        // step(). Parameter indexes start at 1, column indexes at 0.
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBytes(const int index, const std::string_view bytes) {
        check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(const int index, const std::int64_t value) {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    /// True while there is a row; throws on an error (UidTaken for a duplicate uid).
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        // The message is copied before the reset, because later SQLite calls may overwrite it.
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(statement_);
        // The result code does not say which column clashed, so the message text is searched for
        // it. The comparison needs plain result codes: with extended ones switched on, a
        // constraint error would arrive as a different number.
        if (result == SQLITE_CONSTRAINT && message.find("accounts.uid") != std::string::npos) throw UidTaken();
        throw StoreError("sqlite: " + message);
    }
    std::int64_t integer(const int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(const int column) const {
        // The text must be asked for before its length, which then refers to the same form of the
        // value. Using the length keeps zero bytes inside the value, which is why replay blobs can
        // be read this way too. NULL becomes an empty string.
        const auto* const bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }

private:
    void check(const int result) const {
        if (result != SQLITE_OK) throw StoreError(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void execute(sqlite3* db, const char* const sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The text SQLite allocated is copied before it is freed; without one the connection's
        // last message is used.
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

}  // namespace

/// The end of every write transaction on this process's connections, for the writers waiting
/// on the lock: they sleep until one ends rather than polling with growing sleeps. A writer of
/// another process wakes nobody, so a waiter also looks again after a short while.
class SqliteStore::Commits {
public:
    void ended() {
        {
            const std::lock_guard lock(mutex_);
            ++count_;
        }
        // Notified after the lock is released, so the woken thread does not run straight into it.
        ended_.notify_one();  // one waiter takes the lock; its own commit wakes the next
    }
    /// Waits for the end of a write transaction after the `seen`th, or for the short while.
    void waitAfter(const std::uint64_t seen) {
        std::unique_lock lock(mutex_);
        // Comparing with `seen` means an end that came before the wait began still counts, and the
        // call returns at once. The 2 ms bound covers writers in other processes, which do not
        // raise this count.
        ended_.wait_for(lock, std::chrono::milliseconds(2), [&] { return count_ != seen; });
    }
    std::uint64_t count() {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::uint64_t count_ = 0;
};

class SqliteStore::Connection {
public:
    Connection(const std::filesystem::path& file, Commits& commits) : commits_(commits) {
        // With NOMUTEX SQLite does not guard the connection, so one thread at a time may use it;
        // borrowing it from the pool is what ensures that.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // The handle is set even after most failed opens, to carry the error, and must still
            // be closed. It is null only when there was no memory for it, and closing null does
            // nothing.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("sqlite open " + file.string() + ": " + message);
        }
        sqlite3_busy_handler(db_, &Connection::busy, this);
        sqlite3_wal_hook(db_, &Connection::committed, this);
        // A rollback frees the lock as well, so it has to wake a waiter just as a commit does.
        sqlite3_rollback_hook(db_, [](void* self) { static_cast<Connection*>(self)->commits_.ended(); }, this);
        try {
            // The journal mode is stored in the file, but the other two settings belong to the
            // connection and are made on each one. With WAL, synchronous=NORMAL can lose the last
            // commits in a power cut but does not corrupt the file.
            execute(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        } catch (...) {
            // The destructor does not run when a constructor throws, so the handle is closed here.
            sqlite3_close(db_);
            throw;
        }
    }
    ~Connection() {
        // The statements must go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        statements_.clear();
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }

    /// The statement of `sql`, prepared on first use. `sql` must be a literal (its address is the key).
    Statement& statement(const char* const sql) {
        // Pointers are compared, not text. Asking again for the same literal resets the use in
        // progress, so a caller must have taken its rows by then.
        for (auto& [key, prepared] : statements_)
            if (key == sql) return prepared->begin();
        // The vector holds pointers, so references handed out earlier stay valid when it grows.
        statements_.emplace_back(sql, std::make_unique<Statement>(db_, sql));
        return statements_.back().second->begin();
    }

private:
    static constexpr auto lockWait = std::chrono::seconds(10);  ///< then the request fails ("database is locked")
    static constexpr int checkpointPages = 1000;               ///< SQLite's own automatic checkpoint size

    /// SQLite asks this while the lock is taken: true to try again.
    static int busy(void* const self, const int attempt) {
        auto& connection = *static_cast<Connection*>(self);
        const auto now = std::chrono::steady_clock::now();
        // Attempt 0 marks a new wait; the start time and the count are kept in the connection
        // because SQLite calls back separately for each try.
        if (attempt == 0) {
            connection.busySince_ = now;
            connection.seen_ = connection.commits_.count();
        }
        // Returning 0 gives up, and the waiting statement then fails with SQLITE_BUSY, which
        // becomes a StoreError.
        if (now - connection.busySince_ > lockWait) return 0;
        connection.commits_.waitAfter(connection.seen_);
        // Read before SQLite tries the lock again, so an end that comes during that try makes the
        // next wait return at once.
        connection.seen_ = connection.commits_.count();
        return 1;
    }
    /// After each commit (the lock is free by then); it takes the place of SQLite's automatic
    /// checkpoint, so it checkpoints as that would.
    static int committed(void* const self, sqlite3* const db, const char* const name, const int pages) {
        // A passive checkpoint copies what it can without waiting for readers. Its result is
        // ignored, since a later commit that still finds 1000 pages or more tries again.
        if (pages >= checkpointPages) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        static_cast<Connection*>(self)->commits_.ended();
        // An error returned here would be reported by the statement that committed, although its
        // data is already stored.
        return SQLITE_OK;
    }

    Commits& commits_;
    sqlite3* db_ = nullptr;
    std::vector<std::pair<const char*, std::unique_ptr<Statement>>> statements_;
    std::chrono::steady_clock::time_point busySince_;
    std::uint64_t seen_ = 0;
};

namespace {

/// Runs `body` in one write transaction, rolled back when it throws.
template <class Body>
auto inWriteTransaction(sqlite3* db, Body&& body) {
    // IMMEDIATE takes the write lock at the start, where the busy handler can wait for it. A
    // transaction that began by reading could be refused the lock later without the handler being
    // asked. A failure here is outside the try, as there is nothing to roll back yet.
    execute(db, "BEGIN IMMEDIATE");
    try {
        // The result is held until after COMMIT, so `body` must return a value; callers with
        // nothing to report return 0.
        auto result = body();
        execute(db, "COMMIT");
        return result;
    } catch (...) {
        // Called directly and unchecked, so that a failing rollback cannot replace the exception
        // being passed on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// The version is read and the steps are applied under one write lock, so two servers starting on
// the same file cannot both run a step. If any step fails, the whole migration is undone. The
// local statements are finalized when the lambda ends, before the COMMIT.
void migrate(SqliteStore::Connection& connection) {
    sqlite3* const db = connection.db();
    inWriteTransaction(db, [&] {
        execute(db, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                    "applied_at INTEGER NOT NULL)");
        Statement current(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        current.step();
        const std::int64_t version = current.integer(0);
        // Opening a file with a newer schema is refused before anything in it is changed, the new
        // table included, since the throw rolls back.
        if (version > latestSchemaVersion())
            throw StoreError("the database's schema version " + std::to_string(version) +
                             " is newer than this server knows");
        for (const Migration& step : migrations()) {
            // A file at version 3 skips steps 1 to 3 and runs the rest in list order, recording
            // each one. An empty file reads as version 0 and runs them all.
            if (step.version <= version) continue;
            execute(db, std::string(step.sqlite).c_str());
            Statement record(db, "INSERT INTO schema_migrations (version, applied_at) VALUES (?1, strftime('%s','now'))");
            record.bind(1, std::int64_t{step.version}).step();
        }
        return 0;
    });
}

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path file, const std::size_t connections)
    : file_(std::move(file)),
      commits_(std::make_unique<Commits>()),
      pool_([this] { return std::make_unique<Connection>(file_, *commits_); }, connections) {
    auto connection = pool_.borrow();
    migrate(*connection);
}

// Defined here because Commits and Connection are complete types only in this file, and destroying
// their owners needs that.
SqliteStore::~SqliteStore() = default;

std::optional<std::int64_t> SqliteStore::createAccount(const NewAccount& account) {
    auto connection = pool_.borrow();
    // A clash on name_key returns no row, which the caller sees as an empty result. A clash on uid
    // is not covered by the conflict clause, so step() throws UidTaken.
    Statement& insert = connection->statement(
        "INSERT INTO accounts (uid, name, name_key, password_hash, email, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (name_key) DO NOTHING RETURNING id");
    insert.bind(1, account.uid).bind(2, account.name).bind(3, account.nameKey).bind(4, account.passwordHash);
    insert.bind(5, account.email).bind(6, account.createdAt);
    if (!insert.step()) return std::nullopt;
    const std::int64_t id = insert.integer(0);
    // Running the statement to its end completes its implicit transaction before the connection is
    // given up.
    while (insert.step()) {
    }
    return id;
}

std::optional<StoredAccount> SqliteStore::findAccount(const std::string_view nameKey) {
    auto connection = pool_.borrow();
    Statement& find = connection->statement("SELECT id, uid, password_hash, banned FROM accounts WHERE name_key = ?1");
    find.bind(1, nameKey);
    if (!find.step()) return std::nullopt;
    // The columns are copied out before the next step, which would invalidate them.
    StoredAccount account{.id = find.integer(0), .uid = find.text(1), .passwordHash = find.text(2), .banned = find.integer(3) != 0};
    while (find.step()) {
    }
    return account;
}

void SqliteStore::addToken(const std::int64_t accountId, const std::string_view tokenHash,
                           const std::int64_t expiresAt, const std::int64_t now, const int liveLimit) {
    auto connection = pool_.borrow();
    // Expired tokens go first, then the new one is added, then the surplus is cut, all in one
    // transaction, so the limit holds even when one account signs in twice at once.
    inWriteTransaction(connection->db(), [&] {
        connection->statement("DELETE FROM tokens WHERE account_id = ?1 AND expires_at <= ?2")
            .bind(1, accountId)
            .bind(2, now)
            .step();
        connection->statement("INSERT INTO tokens (token_hash, account_id, expires_at) VALUES (?1, ?2, ?3)")
            .bind(1, tokenHash)
            .bind(2, accountId)
            .bind(3, expiresAt)
            .step();
        // The rowid stands for age, the newest having the highest. With a limit of 10, an eleventh
        // sign-in deletes the token with the lowest rowid, and the one just added is kept.
        connection->statement("DELETE FROM tokens WHERE account_id = ?1 AND rowid NOT IN "
                              "(SELECT rowid FROM tokens WHERE account_id = ?1 ORDER BY rowid DESC LIMIT ?2)")
            .bind(1, accountId)
            .bind(2, std::int64_t{liveLimit})
            .step();
        return 0;
    });
}

// Reports whether the token was still live, but deletes it either way, so an expired one is
// cleared as well. The check and the delete share a transaction: of two logouts with one token,
// only the first gets true.
bool SqliteStore::endToken(const std::string_view tokenHash, const std::int64_t now) {
    auto connection = pool_.borrow();
    return inWriteTransaction(connection->db(), [&] {
        Statement& find = connection->statement("SELECT 1 FROM tokens WHERE token_hash = ?1 AND expires_at > ?2");
        const bool live = find.bind(1, tokenHash).bind(2, now).step();
        find.begin();  // done with it before the commit
        connection->statement("DELETE FROM tokens WHERE token_hash = ?1").bind(1, tokenHash).step();
        return live;
    });
}

int SqliteStore::endSessions(const std::int64_t accountId) {
    auto connection = pool_.borrow();
    connection->statement("DELETE FROM tokens WHERE account_id = ?1").bind(1, accountId).step();
    // The count belongs to the connection's latest change, so it must be read while the connection
    // is still borrowed.
    return sqlite3_changes(connection->db());
}

void SqliteStore::banAccount(const std::int64_t accountId) {
    auto connection = pool_.borrow();
    // One transaction, so no one can see the account banned with its sessions still open.
    inWriteTransaction(connection->db(), [&] {
        connection->statement("UPDATE accounts SET banned = 1 WHERE id = ?1").bind(1, accountId).step();
        connection->statement("DELETE FROM tokens WHERE account_id = ?1").bind(1, accountId).step();
        return 0;
    });
}

void SqliteStore::deleteAccount(const std::int64_t accountId) {
    auto connection = pool_.borrow();
    inWriteTransaction(connection->db(), [&] {
        // Foreign keys are enforced, so rows that refer to others go first: board entries before
        // the runs they name, and the account last. The literals keep their addresses from call to
        // call, as the statement cache needs.
        for (const char* const sql : {"DELETE FROM board_entries WHERE account_id = ?1", "DELETE FROM runs WHERE account_id = ?1",
                                      "DELETE FROM applied_requests WHERE account_id = ?1", "DELETE FROM quest_totals WHERE account_id = ?1",
                                      "DELETE FROM tokens WHERE account_id = ?1", "DELETE FROM accounts WHERE id = ?1"})
            connection->statement(sql).bind(1, accountId).step();
        return 0;
    });
}

namespace {

/// One upload inside the caller's write transaction.
UploadResult applyUpload(SqliteStore::Connection& connection, const QuestUpload& upload) {
    // Without a request id, the token check and the addition are one statement: a dead token
    // selects no row, nothing changes, and that means signed out. A total of 40 and an upload of 5
    // make 45.
    if (upload.request.empty()) {
        Statement& add = connection.statement(
            "INSERT INTO quest_totals (account_id, quest, day, total) "
            "SELECT account_id, ?1, ?2, ?3 FROM tokens WHERE token_hash = ?4 AND expires_at > ?5 "
            "ON CONFLICT (account_id, quest, day) DO UPDATE SET total = total + excluded.total");
        add.bind(1, std::int64_t{upload.quest}).bind(2, upload.day).bind(3, upload.value).bind(4, upload.tokenHash);
        add.bind(5, upload.now).step();
        return sqlite3_changes(connection.db()) > 0 ? UploadResult::applied : UploadResult::signedOut;
    }
    Statement& owner = connection.statement("SELECT account_id FROM tokens WHERE token_hash = ?1 AND expires_at > ?2");
    const bool found = owner.bind(1, upload.tokenHash).bind(2, upload.now).step();
    // Read before begin(), which resets the statement and drops the row.
    const std::int64_t account = found ? owner.integer(0) : 0;
    owner.begin();  // done with it before the commit
    if (!found) return UploadResult::signedOut;
    connection.statement("INSERT INTO applied_requests (account_id, request, applied_at) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (account_id, request) DO NOTHING")
        .bind(1, account)
        .bind(2, upload.request)
        .bind(3, upload.now)
        .step();
    // The row just tried is the test for a repeat: if the id was there already, no row changes and
    // the total is left alone. The id and the addition share the caller's transaction, so neither
    // is stored without the other.
    if (sqlite3_changes(connection.db()) == 0) return UploadResult::repeated;
    connection.statement("INSERT INTO quest_totals (account_id, quest, day, total) VALUES (?1, ?2, ?3, ?4) "
                         "ON CONFLICT (account_id, quest, day) DO UPDATE SET total = total + excluded.total")
        .bind(1, account)
        .bind(2, std::int64_t{upload.quest})
        .bind(3, upload.day)
        .bind(4, upload.value)
        .step();
    return UploadResult::applied;
}

}  // namespace

UploadResult SqliteStore::addQuestProgress(const QuestUpload& upload) { return addQuestProgressAll({&upload, 1}).front(); }

// Stores a whole batch with a single commit. The results are in the order of the uploads, and a
// failure in any of them rolls back all. Two uploads with the same id in one batch work too: the
// second finds the first one's row and is reported as repeated.
std::vector<UploadResult> SqliteStore::addQuestProgressAll(const std::span<const QuestUpload> uploads) {
    // Keeps an empty batch from taking the write lock, and from reaching front() below.
    if (uploads.empty()) return {};
    auto connection = pool_.borrow();
    // fetch_add returns the count before this batch, so concurrent batches each get their own
    // stretch of it to judge whether pruning is due.
    const unsigned before = uploads_.fetch_add(static_cast<unsigned>(uploads.size()));
    const bool prune = pruneDue(before, uploads.size());
    return inWriteTransaction(connection->db(), [&] {
        // Old request ids are cleared now and then so the table does not grow without end. An
        // upload repeated after its id is gone would be added again, so the time kept must outlast
        // the game's retries.
        if (prune)
            connection->statement("DELETE FROM applied_requests WHERE applied_at <= ?1")
                .bind(1, uploads.front().now - requestIdsKeptSeconds)
                .step();
        std::vector<UploadResult> results;
        results.reserve(uploads.size());
        for (const QuestUpload& upload : uploads) results.push_back(applyUpload(*connection, upload));
        return results;
    });
}

std::vector<QuestTotal> SqliteStore::questTotals() {
    auto connection = pool_.borrow();
    Statement& all = connection->statement(
        "SELECT a.uid, q.quest, q.day, q.total FROM quest_totals q JOIN accounts a ON a.id = q.account_id "
        "ORDER BY a.uid, q.quest, q.day");
    std::vector<QuestTotal> totals;
    while (all.step())
        totals.push_back({.uid = all.text(0), .quest = static_cast<int>(all.integer(1)), .day = all.text(2),
                          .total = all.integer(3)});
    return totals;
}

int SqliteStore::schemaVersion() {
    auto connection = pool_.borrow();
    Statement& current = connection->statement("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    current.step();
    const auto version = static_cast<int>(current.integer(0));
    while (current.step()) {
    }
    return version;
}

namespace {

// The board queries must return distance, run, name and hash as columns 0 to 3. The rank is not
// stored and comes from the caller.
BoardRow boardRow(const Statement& row, const std::int64_t rank) {
    return {.rank = rank, .name = row.text(2), .meter = row.integer(0), .run = row.integer(1), .hash = row.text(3)};
}

/// Steps to the end, so the statement holds no read lock once its rows are taken.
void finish(Statement& statement) {
    while (statement.step()) {
    }
}

}  // namespace

std::optional<std::int64_t> SqliteStore::tokenAccount(const std::string_view tokenHash, const std::int64_t now) {
    auto connection = pool_.borrow();
    Statement& owner = connection->statement("SELECT account_id FROM tokens WHERE token_hash = ?1 AND expires_at > ?2");
    // The expiry is exclusive: a token that expires at 1000 is no longer accepted at 1000, which
    // matches the clean-up in addToken.
    if (!owner.bind(1, tokenHash).bind(2, now).step()) return std::nullopt;
    const std::int64_t account = owner.integer(0);
    finish(owner);
    return account;
}

std::int64_t SqliteStore::addRun(const NewRun& run) {
    auto connection = pool_.borrow();
    Statement& insert =
        connection->statement("INSERT INTO runs (account_id, replay, hash, sent_at) VALUES (?1, ?2, ?3, ?4) RETURNING id");
    // The replay is bound as a blob because it is binary; the hash is text.
    insert.bind(1, run.accountId).bindBytes(2, run.replay).bind(3, run.hash).bind(4, run.sentAt).step();
    const std::int64_t id = insert.integer(0);
    finish(insert);
    return id;
}

std::optional<QueuedRun> SqliteStore::takeRun(const std::int64_t now, const std::int64_t leaseSeconds) {
    auto connection = pool_.borrow();
    // One statement: taking the run and leasing it cannot be split by another writer.
    Statement& take = connection->statement(
        "UPDATE runs SET lease_until = ?2, attempts = attempts + 1 WHERE id = "
        "(SELECT id FROM runs WHERE state = 'queued' AND lease_until <= ?1 ORDER BY lease_until, id LIMIT 1) "
        "RETURNING id, account_id, replay, sent_at, attempts");
    // Taken at 1000 with a lease of 90, the run is hidden from other verifiers until 1090. The
    // attempt is counted at the taking, so one whose verifier dies counts too. No row means that
    // nothing is queued or that all queued runs are leased.
    if (!take.bind(1, now).bind(2, now + leaseSeconds).step()) return std::nullopt;
    QueuedRun run{.id = take.integer(0), .accountId = take.integer(1), .replay = take.text(2), .sentAt = take.integer(3),
                  .attempts = static_cast<int>(take.integer(4))};
    finish(take);
    return run;
}

bool SqliteStore::finishRun(const FinishedRun& run) {
    auto connection = pool_.borrow();
    return inWriteTransaction(connection->db(), [&] {
        // Acts only on a run that is still queued: if a lease ran out and two verifiers played the
        // same run, the first to finish decides and the second gets false. verified_order is one
        // above the highest so far and cannot be given twice, as the write lock is held. For other
        // states it is NULL.
        Statement& end = connection->statement(
            "UPDATE runs SET state = ?2, meter = ?3, lease_until = 0, "
            "verified_at = CASE WHEN ?2 = 'verified' THEN ?4 END, "
            "verified_order = CASE WHEN ?2 = 'verified' THEN (SELECT COALESCE(MAX(verified_order), 0) + 1 FROM runs) END "
            "WHERE id = ?1 AND state = 'queued' RETURNING account_id, verified_order");
        if (!end.bind(1, run.id).bind(2, run.state).bind(3, run.meter).bind(4, run.now).step()) return false;
        const std::int64_t account = end.integer(0);
        const std::int64_t order = end.integer(1);
        finish(end);
        if (run.state != runVerified) return true;
        // A player has one entry per board, replaced only by a greater distance: with 1200 stored,
        // another 1200 changes nothing and 1201 takes over. The precedence is the negated order,
        // so the 7th verified run has -7, which is greater than the 9th run's -9.
        for (const std::string& board : run.boards)
            connection
                ->statement("INSERT INTO board_entries (board, account_id, run_id, meter, precedence) VALUES (?1, ?2, ?3, ?4, ?5) "
                            "ON CONFLICT (board, account_id) DO UPDATE SET run_id = excluded.run_id, meter = excluded.meter, "
                            "precedence = excluded.precedence WHERE excluded.meter > board_entries.meter")
                .bind(1, board)
                .bind(2, account)
                .bind(3, run.id)
                .bind(4, run.meter)
                .bind(5, -order)
                .step();
        return true;
    });
}

std::optional<RunState> SqliteStore::lastRun(const std::int64_t accountId) {
    auto connection = pool_.borrow();
    Statement& last = connection->statement("SELECT id, state, meter FROM runs WHERE account_id = ?1 ORDER BY id DESC LIMIT 1");
    if (!last.bind(1, accountId).step()) return std::nullopt;
    RunState state{.id = last.integer(0), .state = last.text(1), .meter = last.integer(2)};
    finish(last);
    return state;
}

std::vector<BoardRow> SqliteStore::boardTop(const std::string_view board, const int count) {
    auto connection = pool_.borrow();
    Statement& top = connection->statement(boardSql::sqlite::top);
    top.bind(1, board).bind(2, std::int64_t{count});
    std::vector<BoardRow> rows;
    while (top.step()) rows.push_back(boardRow(top, static_cast<std::int64_t>(rows.size()) + 1));
    return rows;
}

std::optional<BoardPlace> SqliteStore::boardPlace(const std::string_view board, const std::int64_t accountId, const int around) {
    auto connection = pool_.borrow();
    // One read transaction: the rank and the neighbours come from the same state of the board.
    execute(connection->db(), "BEGIN");
    try {
        std::optional<BoardPlace> place;
        // Without an entry of the player's own, the other queries are skipped and the empty place
        // is returned after the commit.
        Statement& own = connection->statement(boardSql::sqlite::own);
        if (own.bind(1, board).bind(2, accountId).step()) {
            // Distance and precedence fix the player's position and feed the three queries that
            // follow. They are copied before finish() steps past the row.
            const std::int64_t meter = own.integer(0);
            const std::int64_t precedence = own.integer(4);
            BoardRow mine = boardRow(own, 0);
            finish(own);
            Statement& better = connection->statement(boardSql::sqlite::better);
            better.bind(1, board).bind(2, meter).bind(3, precedence).step();
            // The query gives the number of entries ahead, so 6 better ones make rank 7.
            mine.rank = better.integer(0) + 1;
            finish(better);
            place = BoardPlace{.own = mine, .near = {}};
            Statement& above = connection->statement(boardSql::sqlite::above);
            above.bind(1, board).bind(2, meter).bind(3, precedence).bind(4, std::int64_t{around});
            // The rows above are numbered downwards from the player and each is put at the front.
            // For rank 7 and `around` 2 they come as 6, then 5, and the list ends up as 5, 6, 7,
            // 8, 9. A player at rank 1 has none above.
            for (std::int64_t next = mine.rank - 1; above.step(); --next) place->near.insert(place->near.begin(), boardRow(above, next));
            place->near.push_back(mine);
            Statement& below = connection->statement(boardSql::sqlite::below);
            below.bind(1, board).bind(2, meter).bind(3, precedence).bind(4, std::int64_t{around});
            for (std::int64_t next = mine.rank + 1; below.step(); ++next) place->near.push_back(boardRow(below, next));
        }
        execute(connection->db(), "COMMIT");
        return place;
    } catch (...) {
        // Ends the read transaction, so that the connection can begin another; its own result is
        // ignored in favour of the first error.
        sqlite3_exec(connection->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<StoredReplay> SqliteStore::verifiedReplay(const std::int64_t runId) {
    auto connection = pool_.borrow();
    // The state is part of the lookup, so a run still queued or refused looks the same as one that
    // does not exist.
    Statement& find = connection->statement("SELECT replay, hash FROM runs WHERE id = ?1 AND state = 'verified'");
    if (!find.bind(1, runId).step()) return std::nullopt;
    StoredReplay stored{.replay = find.text(0), .hash = find.text(1)};
    finish(find);
    return stored;
}

}  // namespace server
