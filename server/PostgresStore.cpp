/*
 * Keeps accounts, tokens, quest totals, runs, boards and shared rate-limit counters in PostgreSQL
 * through libpq. A store call goes through withConnection, which borrows a pooled connection, runs
 * the call's body on it and runs the body once more on another connection if the first was lost.
 * The body names a statement prepared on that connection and passes its parameters as text; a
 * failed statement becomes an exception, so a Result that reaches the body is a success. Work that
 * must change several tables together shares a transaction or a pipeline. The constructor migrates
 * the schema before the pool is used, because statements can be prepared only once their tables
 * exist.
 */
#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "server/BoardQueries.h"
#include "server/Migrations.h"

namespace server {

namespace {

/// Migrations of every server process take this lock, so only one applies them.
constexpr const char* migrationLock = "SELECT pg_advisory_xact_lock(7302512947)";

// The name is how run and runAll find the statement, so it must be unique across both arrays
// below: each connection prepares them all in one session.
struct PreparedSql {
    const char* name;
    const char* sql;
};

// No parameter types are given when these are prepared, so the server infers them and numbers sent
// as text carry a cast such as $6::bigint. $1, $2 and so on follow the order in which the callers
// fill their arrays, and callers read columns by position, so a statement and its caller change
// together.
constexpr std::array prepared = {
    PreparedSql{"create_account",
                "INSERT INTO accounts (uid, name, name_key, password_hash, email, created_at) "
                "VALUES ($1, $2, $3, $4, $5, $6::bigint) ON CONFLICT (name_key) DO NOTHING RETURNING id"},
    PreparedSql{"find_account", "SELECT id, uid, password_hash, banned FROM accounts WHERE name_key = $1"},
    PreparedSql{"drop_expired_tokens", "DELETE FROM tokens WHERE account_id = $1::bigint AND expires_at <= $2::bigint"},
    PreparedSql{"add_token", "INSERT INTO tokens (token_hash, account_id, expires_at) VALUES ($1, $2::bigint, $3::bigint)"},
    PreparedSql{"add_quest",
                "INSERT INTO quest_totals (account_id, quest, day, total) "
                "SELECT account_id, $1::integer, $2, $3::bigint FROM tokens WHERE token_hash = $4 AND expires_at > $5::bigint "
                "ON CONFLICT (account_id, quest, day) DO UPDATE SET total = quest_totals.total + excluded.total"},
    PreparedSql{"trim_tokens",
                "DELETE FROM tokens WHERE account_id = $1::bigint AND issued NOT IN "
                "(SELECT issued FROM tokens WHERE account_id = $1::bigint ORDER BY issued DESC LIMIT $2::bigint)"},
    PreparedSql{"end_token", "DELETE FROM tokens WHERE token_hash = $1 RETURNING expires_at > $2::bigint"},
    PreparedSql{"end_sessions", "DELETE FROM tokens WHERE account_id = $1::bigint"},
    PreparedSql{"ban_account", "UPDATE accounts SET banned = true WHERE id = $1::bigint"},
    PreparedSql{"delete_applied", "DELETE FROM applied_requests WHERE account_id = $1::bigint"},
    PreparedSql{"delete_totals", "DELETE FROM quest_totals WHERE account_id = $1::bigint"},
    PreparedSql{"delete_account", "DELETE FROM accounts WHERE id = $1::bigint"},
    // One statement, so one transaction: the id is recorded only with the total it adds to.
    PreparedSql{"add_quest_once",
                "WITH owner AS (SELECT account_id FROM tokens WHERE token_hash = $1 AND expires_at > $2::bigint), "
                "fresh AS (INSERT INTO applied_requests (account_id, request, applied_at) "
                "SELECT account_id, $3, $2::bigint FROM owner ON CONFLICT (account_id, request) DO NOTHING "
                "RETURNING account_id), "
                "added AS (INSERT INTO quest_totals (account_id, quest, day, total) "
                "SELECT account_id, $4::integer, $5, $6::bigint FROM fresh "
                "ON CONFLICT (account_id, quest, day) DO UPDATE SET total = quest_totals.total + excluded.total "
                "RETURNING 1) "
                "SELECT (SELECT count(*) FROM owner), (SELECT count(*) FROM added)"},
    PreparedSql{"prune_applied", "DELETE FROM applied_requests WHERE applied_at <= $1::bigint"},
    // A window that ran out starts again at this attempt; a full one refuses (no row comes back).
    PreparedSql{"take_attempt",
                "INSERT INTO limit_counters AS c (key, window_start, count) VALUES ($1, $2::bigint, 1) "
                "ON CONFLICT (key) DO UPDATE SET "
                "window_start = CASE WHEN $2::bigint - c.window_start >= $3::bigint THEN $2::bigint ELSE c.window_start END, "
                "count = CASE WHEN $2::bigint - c.window_start >= $3::bigint THEN 1 ELSE c.count + 1 END "
                "WHERE $2::bigint - c.window_start >= $3::bigint OR c.count < $4::integer "
                "RETURNING count"},
    PreparedSql{"give_back_attempt", "UPDATE limit_counters SET count = count - 1 WHERE key = $1 AND count > 0"},
    PreparedSql{"clear_attempts", "DELETE FROM limit_counters WHERE key = $1"},
    PreparedSql{"prune_attempts", "DELETE FROM limit_counters WHERE window_start < $1::bigint"},
    PreparedSql{"quest_totals",
                "SELECT a.uid, q.quest, q.day, q.total FROM quest_totals q JOIN accounts a ON a.id = q.account_id "
                "ORDER BY a.uid, q.quest, q.day"},
    PreparedSql{"schema_version", "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"},
};

/// The run queue's and the boards' statements.
constexpr std::array runStatements = {
    PreparedSql{"token_account", "SELECT account_id FROM tokens WHERE token_hash = $1 AND expires_at > $2::bigint"},
    PreparedSql{"add_run",
                "INSERT INTO runs (account_id, replay, hash, sent_at) VALUES ($1::bigint, $2::bytea, $3, $4::bigint) RETURNING id"},
    // Rows another verifier holds are skipped, not waited for.
    PreparedSql{"take_run",
                "UPDATE runs SET lease_until = $2::bigint, attempts = attempts + 1 WHERE id = "
                "(SELECT id FROM runs WHERE state = 'queued' AND lease_until <= $1::bigint ORDER BY lease_until, id "
                "LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, account_id, replay, sent_at, attempts"},
    PreparedSql{"finish_run",
                "UPDATE runs SET state = $2, meter = $3::bigint, lease_until = 0, "
                "verified_at = CASE WHEN $2 = 'verified' THEN $4::bigint END, "
                "verified_order = CASE WHEN $2 = 'verified' THEN nextval('runs_verified_order') END "
                "WHERE id = $1::bigint AND state = 'queued' RETURNING account_id, verified_order"},
    PreparedSql{"enter_board",
                "INSERT INTO board_entries (board, account_id, run_id, meter, precedence) "
                "VALUES ($1, $2::bigint, $3::bigint, $4::bigint, $5::bigint) "
                "ON CONFLICT (board, account_id) DO UPDATE SET run_id = excluded.run_id, meter = excluded.meter, "
                "precedence = excluded.precedence WHERE excluded.meter > board_entries.meter"},
    PreparedSql{"last_run", "SELECT id, state, meter FROM runs WHERE account_id = $1::bigint ORDER BY id DESC LIMIT 1"},
    PreparedSql{"board_top", boardSql::postgres::top},
    PreparedSql{"board_own", boardSql::postgres::own},
    PreparedSql{"board_better", boardSql::postgres::better},
    PreparedSql{"board_above", boardSql::postgres::above},
    PreparedSql{"board_below", boardSql::postgres::below},
    PreparedSql{"verified_replay", "SELECT replay, hash FROM runs WHERE id = $1::bigint AND state = 'verified'"},
    PreparedSql{"delete_board_entries", "DELETE FROM board_entries WHERE account_id = $1::bigint"},
    PreparedSql{"delete_runs", "DELETE FROM runs WHERE account_id = $1::bigint"},
};

/// Bytes as a bytea parameter in text form ("\\x" and hex digits).
std::string byteaText(const std::string_view bytes) {
    // Text parameters end at the first zero byte, which a replay may contain; hex digits carry
    // every byte value.
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "\\x";
    text.reserve(2 + bytes.size() * 2);
    for (const char byte : bytes) {
        // Through unsigned char, since a negative char would index before the digits. Byte 175
        // gives 175 >> 4 = 10, 'a', and 175 & 15 = 15, 'f'.
        const auto value = static_cast<unsigned char>(byte);
        text += digits[value >> 4];
        text += digits[value & 15];
    }
    return text;
}

/// A bytea column's text form back to its bytes (PostgreSQL answers in hex form).
std::string byteaBytes(const std::string_view text) {
    // Knows lowercase digits, as PostgreSQL writes them: '7' gives 7 and 'a' gives 10.
    const auto nibble = [](const char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; };
    std::string bytes;
    // A server set to the escape form of bytea_output ends here. The check also guarantees two
    // characters, so the subtraction below cannot wrap; a bare prefix gives empty bytes.
    if (!text.starts_with("\\x")) throw StoreError("postgresql: a bytea value not in hex form");
    bytes.reserve((text.size() - 2) / 2);
    // Starts after the prefix and joins two digits to a byte: "af" becomes 10 << 4 | 15 = 175.
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(nibble(text[i]) << 4 | nibble(text[i + 1]));
    return bytes;
}

/// One result, cleared when it goes.
class Result {
public:
    // Takes ownership of the result, which nobody else may clear.
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    // Lets results be returned and kept in a vector. The source is left with null, which PQclear
    // ignores, so a result is cleared once.
    Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    Result& operator=(Result&&) = delete;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const { return PQntuples(result_); }
    // libpq hands out null when it has no result to give, for example out of memory; that counts
    // as a failure.
    ExecStatusType status() const { return result_ ? PQresultStatus(result_) : PGRES_FATAL_ERROR; }
    // Copies by length, so the text outlives the result. An SQL NULL reads as an empty text.
    std::string text(const int row, const int column) const {
        return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    // Throws on an empty text, and so on NULL: read a nullable column only where it is known to be
    // set.
    std::int64_t integer(const int row, const int column) const { return std::stoll(text(row, column)); }
    /// Rows changed by an INSERT, UPDATE or DELETE.
    long changed() const {
        // libpq answers an empty text for commands that have no row count, which std::stol would
        // reject.
        const char* const count = PQcmdTuples(result_);
        return *count ? std::stol(count) : 0;
    }

private:
    PGresult* result_;
};

}  // namespace

// One libpq session with its prepared statements. It cannot be copied, since the destructor closes
// the session.
class PostgresStore::Connection {
public:
    explicit Connection(const std::string& url) : db_(PQconnectdb(url.c_str())) {
        if (!db_ || PQstatus(db_) != CONNECTION_OK) {
            // Copied before PQfinish, which frees the connection and its message with it.
            const std::string message = db_ ? PQerrorMessage(db_) : "out of memory";
            // A failed connect still leaves an object to free, and the destructor does not run
            // when the constructor throws.
            PQfinish(db_);
            throw StoreError("postgresql connect: " + message);
        }
        PQsetNoticeProcessor(db_, [](void*, const char*) {}, nullptr);  // "already exists, skipping" and the like
    }
    ~Connection() { PQfinish(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Lost, or left in a state it cannot be lent again in.
    bool broken() const { return unusable_ || PQstatus(db_) != CONNECTION_OK; }

    // Prepared statements belong to one session, so each pooled connection needs this before its
    // first run or runAll. It fails if a table a statement names does not exist yet.
    void prepareAll() {
        for (const std::span<const PreparedSql> statements : {std::span<const PreparedSql>(prepared), std::span<const PreparedSql>(runStatements)})
            for (const PreparedSql& statement : statements)
                check(PQprepare(db_, statement.name, statement.sql, 0, nullptr), "prepare");
    }

    /// Runs SQL without parameters (may hold several statements); only for fixed texts.
    Result execute(const std::string& sql) { return check(PQexec(db_, sql.c_str()), "exec"); }

    /// Runs a prepared statement with text parameters.
    template <std::size_t N>
    Result run(const char* const name, const std::array<std::string, N>& parameters) {
        // Holds pointers into the parameters, which stay alive until the call returns. With no
        // formats given, all of them go as zero-terminated text.
        std::array<const char*, N> values{};
        std::array<int, N> lengths{};
        for (std::size_t i = 0; i < N; ++i) {
            values[i] = parameters[i].c_str();
            lengths[i] = static_cast<int>(parameters[i].size());
        }
        return check(PQexecPrepared(db_, name, static_cast<int>(N), values.data(), lengths.data(), nullptr, 0), name);
    }

    /// One call of a prepared statement, for runAll.
    struct Call {
        const char* name;
        std::vector<std::string> parameters;
    };

    /// Runs the calls in one round trip and one transaction (a pipeline's calls up to its sync
    /// are one implicit transaction, committed at the sync): their results in order once the
    /// commit is done. When one fails nothing is kept, and this throws.
    std::vector<Result> runAll(const std::vector<Call>& calls) {
        // Thrown before the flag is set: the connection is then judged by its libpq status alone.
        if (PQenterPipelineMode(db_) != 1) throw StoreError(std::string("postgresql pipeline: ") + PQerrorMessage(db_));
        // A throw between here and the end leaves unsent or unread work on the connection. The
        // flag makes broken() true, so withConnection discards it instead of lending it again.
        unusable_ = true;  // until the pipeline is read to its end
        for (const Call& call : calls) {
            std::vector<const char*> values;
            std::vector<int> lengths;
            for (const std::string& parameter : call.parameters) {
                values.push_back(parameter.c_str());
                lengths.push_back(static_cast<int>(parameter.size()));
            }
            if (PQsendQueryPrepared(db_, call.name, static_cast<int>(values.size()), values.data(), lengths.data(),
                                    nullptr, 0) != 1)
                throw StoreError(std::string("postgresql send: ") + PQerrorMessage(db_));
        }
        if (PQpipelineSync(db_) != 1) throw StoreError(std::string("postgresql sync: ") + PQerrorMessage(db_));
        std::vector<Result> results;
        std::string problem;
        // Reads on after a failure, because each call sent still has its results waiting. The
        // calls after the failed one answer "aborted", so the first message is kept: it names the
        // cause.
        for (std::size_t i = 0; i < calls.size(); ++i) {
            Result result(PQgetResult(db_));
            const ExecStatusType status = result.status();
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) results.push_back(std::move(result));
            else if (problem.empty())
                problem = status == PGRES_PIPELINE_ABORTED ? "aborted" : std::string(PQerrorMessage(db_));
            while (PGresult* const rest = PQgetResult(db_)) PQclear(rest);  // the call's results end with none
        }
        // The sync has a result of its own, after those of the calls. Only this one tells that the
        // commit went through; an error at the commit shows up here.
        const Result synced(PQgetResult(db_));
        if (synced.status() != PGRES_PIPELINE_SYNC && problem.empty()) problem = PQerrorMessage(db_);
        // Leaving the mode succeeds only when nothing is left to read. The connection is then fit
        // for further use even if a call failed.
        if (PQexitPipelineMode(db_) == 1) unusable_ = false;
        else if (problem.empty()) problem = PQerrorMessage(db_);
        // Past this line there is exactly one result per call, in the order of the calls, and
        // callers index by that.
        if (!problem.empty()) throw StoreError("postgresql uploads: " + problem);
        return results;
    }

private:
    // Owns the raw result from the first line, so it is cleared on the throwing paths too.
    Result check(PGresult* const raw, const char* const what) {
        Result result(raw);
        const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
        // Both fields point into the result and hold only while it lives. Either may be null, when
        // the error did not come from the server or concerns no constraint.
        const char* const state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
        const char* const constraint = raw ? PQresultErrorField(raw, PG_DIAG_CONSTRAINT_NAME) : nullptr;
        // 23505 is PostgreSQL's code for a unique violation, and accounts_uid_key is the name it
        // gives the UNIQUE on accounts.uid by default. Renaming that table or column would turn
        // UidTaken into a plain StoreError.
        if (state && std::string_view(state) == "23505" && constraint && std::string_view(constraint) == "accounts_uid_key")
            throw UidTaken();
        throw StoreError(std::string("postgresql ") + what + ": " + PQerrorMessage(db_));
    }

    PGconn* db_;
    // Set while a pipeline is under way. PQstatus does not show that state, since the connection
    // itself may still be up.
    bool unusable_ = false;
};

// The return type is deduced from the body, so this definition must stand before the methods that
// call it. A body may run twice and must set up its results inside itself, as finishRun does with
// its flag.
template <class Body>
auto PostgresStore::withConnection(Body&& body) {
    // Borrowing stands outside the try: a failure to get a connection goes straight to the caller.
    for (int attempt = 0;; ++attempt) {
        auto connection = pool_.borrow();
        try {
            return body(*connection);
        } catch (const StoreError&) {
            // A statement that failed on a working connection would fail again, so only a lost or
            // unusable connection leads to a second attempt.
            if (!connection->broken()) throw;
            connection.discard();
            pool_.discardIdle();  // a restart of the database broke them too
            // Attempt 0 may be repeated, attempt 1 is the last. The connection is discarded before
            // the throw, so it does not go back to the pool.
            if (attempt == 1) throw;
        }
    }
}

namespace {

/// Runs `body` between BEGIN and COMMIT, rolled back when it throws.
template <class Body>
void inTransaction(PostgresStore::Connection& connection, Body&& body) {
    // A plain return in the body ends only the body, and COMMIT still follows; to undo the work
    // the body must throw.
    connection.execute("BEGIN");
    try {
        body();
        connection.execute("COMMIT");
    } catch (...) {
        // On a lost connection ROLLBACK would throw and hide the first error. The server rolls
        // back by itself when the session ends.
        if (!connection.broken()) connection.execute("ROLLBACK");
        throw;
    }
}

// PostgreSQL can roll back schema changes, so a failing step undoes the ones before it as well and
// the recorded version stays as it was.
void migrate(PostgresStore::Connection& connection) {
    connection.execute("BEGIN");
    try {
        // Comes before even the CREATE TABLE, which can collide between two sessions despite IF
        // NOT EXISTS. The lock goes with the transaction, at COMMIT or ROLLBACK.
        connection.execute(migrationLock);
        connection.execute("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                           "applied_at BIGINT NOT NULL)");
        // Read under the lock: a server that waited sees the version the other one committed and
        // skips its steps. An empty table gives 0, so a new database gets them all.
        const Result current = connection.execute("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        const std::int64_t version = current.integer(0, 0);
        // Stops an older server from working on tables changed by steps it does not have.
        if (version > latestSchemaVersion())
            throw StoreError("the database's schema version " + std::to_string(version) +
                             " is newer than this server knows");
        for (const Migration& step : migrations()) {
            // With version 1 recorded, steps 2 and 3 run. The steps must be in ascending order,
            // since later ones alter tables of earlier ones.
            if (step.version <= version) continue;
            // A step holds several statements, which PQexec accepts and a prepared statement does
            // not.
            connection.execute(std::string(step.postgres));
            connection.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (" +
                               std::to_string(step.version) + ", extract(epoch from now())::bigint)");
        }
        connection.execute("COMMIT");
    } catch (...) {
        if (!connection.broken()) connection.execute("ROLLBACK");
        throw;
    }
}

}  // namespace

// The pool's function reads url_ through this, so the store must stay at its address while the
// pool can open connections.
PostgresStore::PostgresStore(std::string url, const std::size_t connections)
    : url_(std::move(url)),
      pool_(
          [this] {
              auto connection = std::make_unique<Connection>(url_);
              connection->prepareAll();
              return connection;
          },
          connections) {
    // The first connection migrates before its statements exist; it is then put aside.
    Connection first(url_);
    // Must succeed before the pool opens a connection, whose prepareAll needs the newest tables.
    // An exception here fails the construction.
    migrate(first);
}

PostgresStore::~PostgresStore() = default;

std::optional<std::int64_t> PostgresStore::createAccount(const NewAccount& account) {
    return withConnection([&](Connection& connection) -> std::optional<std::int64_t> {
        const Result inserted = connection.run<6>(
            "create_account", {account.uid, account.name, account.nameKey, account.passwordHash, account.email,
                               std::to_string(account.createdAt)});
        // No row means the name key is taken, since the conflict on it is swallowed. A taken uid
        // is not covered by that clause and arrives as UidTaken from check.
        if (inserted.rows() == 0) return std::nullopt;
        return inserted.integer(0, 0);
    });
}

std::optional<StoredAccount> PostgresStore::findAccount(const std::string_view nameKey) {
    return withConnection([&](Connection& connection) -> std::optional<StoredAccount> {
        const Result found = connection.run<1>("find_account", {std::string(nameKey)});
        if (found.rows() == 0) return std::nullopt;
        // A boolean column comes as "t" or "f" in text form.
        return StoredAccount{.id = found.integer(0, 0), .uid = found.text(0, 1), .passwordHash = found.text(0, 2),
                             .banned = found.text(0, 3) == "t"};
    });
}

void PostgresStore::addToken(const std::int64_t accountId, const std::string_view tokenHash,
                             const std::int64_t expiresAt, const std::int64_t now, const int liveLimit) {
    withConnection([&](Connection& connection) {
        const std::string account = std::to_string(accountId);
        // Expired tokens go first, so they take no place among those the limit keeps.
        connection.run<2>("drop_expired_tokens", {account, std::to_string(now)});
        connection.run<3>("add_token", {std::string(tokenHash), account, std::to_string(expiresAt)});
        // Runs after the insert, so the new token counts. The highest issue numbers stay: with a
        // limit of 3 and three live tokens, a fourth pushes out the oldest.
        connection.run<2>("trim_tokens", {account, std::to_string(liveLimit)});
        return 0;
    });
}

// The row is deleted even when it had expired, but true is returned only for a token that was
// still live; an unknown hash gives false.
bool PostgresStore::endToken(const std::string_view tokenHash, const std::int64_t now) {
    return withConnection([&](Connection& connection) {
        const Result ended = connection.run<2>("end_token", {std::string(tokenHash), std::to_string(now)});
        return ended.rows() > 0 && ended.text(0, 0) == "t";
    });
}

int PostgresStore::endSessions(const std::int64_t accountId) {
    return withConnection([&](Connection& connection) {
        return static_cast<int>(connection.run<1>("end_sessions", {std::to_string(accountId)}).changed());
    });
}

// One transaction, so the ban does not become visible while the account's existing tokens still
// work.
void PostgresStore::banAccount(const std::int64_t accountId) {
    withConnection([&](Connection& connection) {
        inTransaction(connection, [&] {
            connection.run<1>("ban_account", {std::to_string(accountId)});
            connection.run<1>("end_sessions", {std::to_string(accountId)});
        });
        return 0;
    });
}

void PostgresStore::deleteAccount(const std::int64_t accountId) {
    withConnection([&](Connection& connection) {
        inTransaction(connection, [&] {
            // The order follows the foreign keys, which have no cascade: board entries refer to
            // runs, and all the others refer to the account, so it goes last. A new table that
            // refers to accounts needs its DELETE here.
            for (const char* const statement : {"delete_board_entries", "delete_runs", "delete_applied", "delete_totals", "end_sessions",
                                                 "delete_account"})
                connection.run<1>(statement, {std::to_string(accountId)});
        });
        return 0;
    });
}

// A batch of one, so the same rules decide its result, and front() always has an element.
UploadResult PostgresStore::addQuestProgress(const QuestUpload& upload) { return addQuestProgressAll({&upload, 1}).front(); }

std::vector<UploadResult> PostgresStore::addQuestProgressAll(const std::span<const QuestUpload> uploads) {
    if (uploads.empty()) return {};
    std::vector<Connection::Call> calls;
    // Counted outside the body, so a second attempt on another connection does not count the batch
    // twice. The calls are built once and reused in the same way.
    const unsigned before = uploads_.fetch_add(static_cast<unsigned>(uploads.size()));
    const bool prune = pruneDue(before, uploads.size());
    // The prune goes first in the pipeline and shares its transaction; its result then stands
    // before those of the uploads.
    if (prune) calls.push_back({"prune_applied", {std::to_string(uploads.front().now - requestIdsKeptSeconds)}});
    for (const QuestUpload& upload : uploads) {
        const std::string now = std::to_string(upload.now);
        // Without a request id a resent upload cannot be recognised and adds its value again.
        if (upload.request.empty())
            calls.push_back({"add_quest", {std::to_string(upload.quest), std::string(upload.day), std::to_string(upload.value),
                                           std::string(upload.tokenHash), now}});
        else
            calls.push_back({"add_quest_once", {std::string(upload.tokenHash), now, std::string(upload.request),
                                                std::to_string(upload.quest), std::string(upload.day),
                                                std::to_string(upload.value)}});
    }
    // Each statement sees the rows of those before it, so a request id that occurs twice in one
    // batch for an account is applied once.
    return withConnection([&](Connection& connection) {
        const std::vector<Result> done = connection.runAll(calls);
        std::vector<UploadResult> results;
        for (std::size_t i = 0; i < uploads.size(); ++i) {
            // With a prune, upload 0 has its result at index 1, otherwise at index 0.
            const Result& added = done[i + (prune ? 1 : 0)];
            // Without an id the row count decides: the insert selects from tokens, so a missing or
            // expired token writes nothing. With an id the statement answers the counts of owners
            // and of added totals: 0 and 0 is signed out, 1 and 0 repeated, 1 and 1 applied.
            if (uploads[i].request.empty())
                results.push_back(added.changed() > 0 ? UploadResult::applied : UploadResult::signedOut);
            else if (added.integer(0, 0) == 0)
                results.push_back(UploadResult::signedOut);
            else
                results.push_back(added.integer(0, 1) > 0 ? UploadResult::applied : UploadResult::repeated);
        }
        return results;
    });
}

std::optional<int> PostgresStore::SharedCounters::take(const std::string& key, const int limit,
                                                       const std::int64_t windowSeconds, const std::int64_t now) {
    return store_.withConnection([&](Connection& connection) -> std::optional<int> {
        // Prunes on the first take and on every 1024th after it. Counters whose window began over
        // a day ago go, so a window must not be longer than a day.
        if (takes_.fetch_add(1) % 1024 == 0) connection.run<1>("prune_attempts", {std::to_string(now - 24 * 60 * 60)});
        // One statement decides and counts, so servers that share a key cannot both take its last
        // place. With limit 3 and a window of 60 seconds, takes at 0, 10 and 20 return 1, 2 and 3;
        // one at 30 gets no row and leaves the counter alone; one at 60 starts a new window with
        // 1.
        const Result taken = connection.run<4>(
            "take_attempt", {key, std::to_string(now), std::to_string(windowSeconds), std::to_string(limit)});
        if (taken.rows() == 0) return std::nullopt;
        return static_cast<int>(taken.integer(0, 0));
    });
}

// Lowers the count but leaves the window's start. It stops at 0 and does nothing for an unknown
// key.
void PostgresStore::SharedCounters::giveBack(const std::string& key) {
    store_.withConnection([&](Connection& connection) { return connection.run<1>("give_back_attempt", {key}).changed(); });
}

// Removes the whole counter, so the next take opens a new window, whereas giveBack keeps the old
// one.
void PostgresStore::SharedCounters::clear(const std::string& key) {
    store_.withConnection([&](Connection& connection) { return connection.run<1>("clear_attempts", {key}).changed(); });
}

std::vector<QuestTotal> PostgresStore::questTotals() {
    return withConnection([&](Connection& connection) {
        const Result all = connection.run<0>("quest_totals", {});
        std::vector<QuestTotal> totals;
        for (int row = 0; row < all.rows(); ++row)
            totals.push_back({.uid = all.text(row, 0), .quest = static_cast<int>(all.integer(row, 1)),
                              .day = all.text(row, 2), .total = all.integer(row, 3)});
        return totals;
    });
}

int PostgresStore::schemaVersion() {
    return withConnection([&](Connection& connection) {
        return static_cast<int>(connection.run<0>("schema_version", {}).integer(0, 0));
    });
}

namespace {

// Expects the columns meter, run, name, hash in this order from each board query. The rank is not
// a column; the caller works it out.
BoardRow boardRow(const Result& rows, const int row, const std::int64_t rank) {
    return {.rank = rank, .name = rows.text(row, 2), .meter = rows.integer(row, 0), .run = rows.integer(row, 1),
            .hash = rows.text(row, 3)};
}

}  // namespace

// A token is live while its expiry is greater than now; one that expires exactly now gives no
// account, in line with drop_expired_tokens.
std::optional<std::int64_t> PostgresStore::tokenAccount(const std::string_view tokenHash, const std::int64_t now) {
    return withConnection([&](Connection& connection) -> std::optional<std::int64_t> {
        const Result owner = connection.run<2>("token_account", {std::string(tokenHash), std::to_string(now)});
        if (owner.rows() == 0) return std::nullopt;
        return owner.integer(0, 0);
    });
}

// The column defaults make the run queued with a lease of 0, so takeRun can pick it at once.
std::int64_t PostgresStore::addRun(const NewRun& run) {
    return withConnection([&](Connection& connection) {
        return connection
            .run<4>("add_run", {std::to_string(run.accountId), byteaText(run.replay), std::string(run.hash), std::to_string(run.sentAt)})
            .integer(0, 0);
    });
}

std::optional<QueuedRun> PostgresStore::takeRun(const std::int64_t now, const std::int64_t leaseSeconds) {
    return withConnection([&](Connection& connection) -> std::optional<QueuedRun> {
        // Choosing and leasing are one statement, so two verifiers do not get the same run. At
        // 1000 with a lease of 60 the run is held until 1060, when it may be taken again. New
        // runs, with lease 0, come before those whose lease ran out.
        const Result taken = connection.run<2>("take_run", {std::to_string(now), std::to_string(now + leaseSeconds)});
        if (taken.rows() == 0) return std::nullopt;
        // The attempts include this one, so a first take gives 1.
        return QueuedRun{.id = taken.integer(0, 0), .accountId = taken.integer(0, 1), .replay = byteaBytes(taken.text(0, 2)),
                         .sentAt = taken.integer(0, 3), .attempts = static_cast<int>(taken.integer(0, 4))};
    });
}

bool PostgresStore::finishRun(const FinishedRun& run) {
    return withConnection([&](Connection& connection) {
        bool finished = false;
        inTransaction(connection, [&] {
            // Only a queued run can be finished: when two verifiers report the same run after a
            // lease ran out, the second changes nothing and gets false.
            const Result ended = connection.run<4>(
                "finish_run", {std::to_string(run.id), std::string(run.state), std::to_string(run.meter), std::to_string(run.now)});
            finished = ended.rows() > 0;
            // Also keeps the reads below from a NULL, since verified_order is set only for a
            // verified run. The return leaves the inner body alone, so a refused or failed state
            // is still committed.
            if (!finished || run.state != runVerified) return;
            const std::string account = ended.text(0, 0);
            // Negated so that the earlier run ranks higher: orders 5 and 7 become -5 and -7, and
            // -5 is the greater.
            const std::string precedence = std::to_string(-ended.integer(0, 1));
            // An account's entry is replaced only by a greater meter; an equal one keeps the
            // earlier run and its precedence. The entries commit together with the run's state.
            for (const std::string& board : run.boards)
                connection.run<5>("enter_board", {board, account, std::to_string(run.id), std::to_string(run.meter), precedence});
        });
        return finished;
    });
}

// Ids grow with each run added, so the highest one is the latest sent, whatever its state.
std::optional<RunState> PostgresStore::lastRun(const std::int64_t accountId) {
    return withConnection([&](Connection& connection) -> std::optional<RunState> {
        const Result last = connection.run<1>("last_run", {std::to_string(accountId)});
        if (last.rows() == 0) return std::nullopt;
        return RunState{.id = last.integer(0, 0), .state = last.text(0, 1), .meter = last.integer(0, 2)};
    });
}

std::vector<BoardRow> PostgresStore::boardTop(const std::string_view board, const int count) {
    return withConnection([&](Connection& connection) {
        const Result top = connection.run<2>("board_top", {std::string(board), std::to_string(count)});
        std::vector<BoardRow> rows;
        // The rank is the row's position, from 1, so the query must return the best entry first.
        for (int row = 0; row < top.rows(); ++row) rows.push_back(boardRow(top, row, row + 1));
        return rows;
    });
}

std::optional<BoardPlace> PostgresStore::boardPlace(const std::string_view board, const std::int64_t accountId, const int around) {
    return withConnection([&](Connection& connection) {
        std::optional<BoardPlace> place;
        // One snapshot: the rank and the neighbours come from the same state of the board.
        connection.execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        try {
            const std::string name(board);
            const Result own = connection.run<2>("board_own", {name, std::to_string(accountId)});
            if (own.rows() > 0) {
                // Meter and precedence go back to the queries below as the text the server sent;
                // together they mark the account's place on the board.
                const std::string meter = own.text(0, 0);
                const std::string precedence = own.text(0, 4);
                BoardRow mine = boardRow(own, 0, 0);
                // The rank is the number of better entries plus one, so it must be known before
                // mine is copied into the place and its neighbours are numbered.
                mine.rank = connection.run<3>("board_better", {name, meter, precedence}).integer(0, 0) + 1;
                place = BoardPlace{.own = mine, .near = {}};
                const Result above = connection.run<4>("board_above", {name, meter, precedence, std::to_string(around)});
                // The rows come nearest first and are added in reverse, so the list runs from best
                // to worst. At rank 10 with two around, row 1 is rank 8 and row 0 rank 9; then
                // come 10 itself, 11 and 12. At rank 1 nothing is above.
                for (int row = above.rows() - 1; row >= 0; --row) place->near.push_back(boardRow(above, row, mine.rank - 1 - row));
                place->near.push_back(mine);
                const Result below = connection.run<4>("board_below", {name, meter, precedence, std::to_string(around)});
                for (int row = 0; row < below.rows(); ++row) place->near.push_back(boardRow(below, row, mine.rank + 1 + row));
            }
            connection.execute("COMMIT");
        } catch (...) {
            // The connection goes back to the pool, so a transaction must not be left open on it.
            if (!connection.broken()) connection.execute("ROLLBACK");
            throw;
        }
        return place;
    });
}

std::optional<StoredReplay> PostgresStore::verifiedReplay(const std::int64_t runId) {
    return withConnection([&](Connection& connection) -> std::optional<StoredReplay> {
        const Result found = connection.run<1>("verified_replay", {std::to_string(runId)});
        // An unknown run and one that is not verified look the same to the caller.
        if (found.rows() == 0) return std::nullopt;
        return StoredReplay{.replay = byteaBytes(found.text(0, 0)), .hash = found.text(0, 1)};
    });
}

}  // namespace server
