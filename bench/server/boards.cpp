// The boards and the run queue at scale, on either back end:
//   bench_server_boards board --db URL [--entries N] [--requests R]
//       fills the "all" board with N accounts' best runs (100000 by default), then answers R
//       leaderboard requests (2000) of callers drawn across the whole board through the request
//       layer; prints one JSON line: p50, p99 and max in ms
//   bench_server_boards queue --db URL --replay FILE --runs N
//       queues N copies of a replay file for the verifiers (see verify.sh)
// Bounded by its counts. The database should be fresh (the board is filled with plain SQL).
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/Form.h"
#include "server/Requests.h"
#include "server/Secrets.h"
#include "server/Store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Looks a flag up by exact match and returns the argument right after it. With "--entries 500" the
// result is "500"; a flag that is absent, or is the last argument with nothing after it, gives the
// fallback. The first occurrence wins when a flag is repeated.
std::string argument(const std::vector<std::string>& args, const std::string& flag, const std::string& fallback) {
    const auto it = std::find(args.begin(), args.end(), flag);
    return it != args.end() && it + 1 != args.end() ? *(it + 1) : fallback;
}

// Whole seconds since the epoch from the system clock, for the times stored in the database. The
// steady clock above has no calendar meaning and serves only to measure durations.
std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Fills a SQLite file through a connection of its own, beside the store's. The tables must already
// exist, as the statements only insert.
void fillSqlite(const std::string& file, const long entries) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
    // Everything up to COMMIT is one transaction, so the rows are not committed one by one. The
    // meter comes from the account id: id 1 gives 7919, id 2 gives 15838, id 3 gives 23757 % 20000
    // = 3757. Since 7919 shares no factor with 20000, ids 1 to 100000 spread evenly, five accounts
    // to each meter, which puts ties on the board. ANALYZE then gives the query planner statistics
    // on the filled tables.
    const std::string sql =
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(entries) + ") "
        "INSERT INTO accounts (uid, name, name_key, password_hash, email, created_at) "
        "SELECT 'u' || i, 'Người chơi ' || i, 'k' || i, 'x', 'e', 0 FROM n; "
        "INSERT INTO runs (account_id, replay, hash, sent_at, state, meter, verified_at, verified_order) "
        "SELECT id, x'00', 'h', 0, 'verified', (id * 7919) % 20000, 0, id FROM accounts; "
        "INSERT INTO board_entries (board, account_id, run_id, meter, precedence) "
        "SELECT 'all', account_id, id, meter, -verified_order FROM runs; COMMIT; ANALYZE;";
    char* error = nullptr;
    // sqlite3_exec runs the statements in turn and stops at the first that fails. The message
    // pointer can still be null then, so a fixed text stands in for it.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) throw std::runtime_error(error ? error : "fill");
    sqlite3_close(db);
}

// The same rows as fillSqlite, in PostgreSQL's dialect: generate_series replaces the recursive
// query. The two fills must stay alike, or the figures of the two back ends no longer compare.
void fillPostgres(const std::string& url, const long entries) {
    PGconn* const db = PQconnectdb(url.c_str());
    // Sent one at a time, because VACUUM cannot run inside a transaction block, and several
    // statements in one PQexec string share a transaction. Each insert therefore commits by
    // itself, and the later ones read the rows of the earlier.
    for (const std::string& sql : {
             "INSERT INTO accounts (uid, name, name_key, password_hash, email, created_at) SELECT 'u' || i, "
             "'Người chơi ' || i, 'k' || i, 'x', 'e', 0 FROM generate_series(1, " + std::to_string(entries) + ") i",
             std::string("INSERT INTO runs (account_id, replay, hash, sent_at, state, meter, verified_at, verified_order) "
                         "SELECT id, '\\x00', 'h', 0, 'verified', (id * 7919) % 20000, 0, id FROM accounts"),
             std::string("INSERT INTO board_entries (board, account_id, run_id, meter, precedence) "
                         "SELECT 'all', account_id, id, meter, -verified_order FROM runs"),
             std::string("VACUUM ANALYZE")}) {
        // A failed connection also shows up here: PQexec then gives no usable result, and the
        // status differs from PGRES_COMMAND_OK. The status is read before PQclear frees the
        // result, while the error text belongs to the connection and outlives it.
        PGresult* const result = PQexec(db, sql.c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok) throw std::runtime_error(std::string("fill: ") + PQerrorMessage(db));
    }
    PQfinish(db);
}

// Opens the store, fills the tables behind it, creates sessions, then times the leaderboard
// requests one after another on this thread. The request layer is called directly, so no network
// or TLS time is in the figures.
int board(const std::vector<std::string>& args) {
    const std::string url = argument(args, "--db", "");
    const long entries = std::stol(argument(args, "--entries", "100000"));
    const int requests = std::stoi(argument(args, "--requests", "2000"));
    const std::unique_ptr<server::Store> store = server::openStore(url, 2);
    const auto filling = Clock::now();
    // The seven characters of "sqlite:" are cut off to get the file name: "sqlite:/tmp/b.db"
    // becomes "/tmp/b.db". Any other URL goes to libpq as it stands.
    if (url.starts_with("sqlite:")) fillSqlite(url.substr(7), entries);
    else fillPostgres(url, entries);
    const double fillSeconds = std::chrono::duration<double>(Clock::now() - filling).count();

    // Callers drawn across the board (the account ids are 1 to N), each with a session.
    std::mt19937 draw(29);
    // The fixed seed above gives the same sequence of callers on each run with the same entry
    // count, so runs can be compared.
    std::uniform_int_distribution<long> account(1, entries);
    std::vector<std::string> tokens;
    // At most 500 sessions are made; request 500 uses the first token again. The store gets the
    // hash, while the plain token is kept for the form.
    for (int i = 0; i < std::min(requests, 500); ++i) {
        tokens.push_back(server::newToken());
        store->addToken(account(draw), server::tokenHash(tokens.back()), now() + 3600, now(), 10);
    }
    const std::string checksum = "482915736";
    server::Requests layer(*store, {.checksum = checksum, .passwordCost = server::minimalCost(), .limits = {},
                                    .tokenLifetimeSeconds = 3600, .liveTokensPerAccount = 10, .questValueCap = 1,
                                    .clock = {}, .hashingAtOnce = 1});
    std::vector<double> milliseconds;
    for (int i = 0; i < requests; ++i) {
        // The form is encoded before the timer starts, so only the request layer's work is
        // measured.
        const std::string body = protocol::encodeForm(
            {{"token", tokens[static_cast<std::size_t>(i) % tokens.size()]}, {"board", "all"}, {"checksum", checksum}});
        const auto start = Clock::now();
        const server::Reply reply = layer.leaderboard(body);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Each caller has a row on the board, so an answer lacking "own" means the fill or the
        // lookup went wrong. Stopping here keeps such answers out of the timings.
        if (reply.httpStatus != 200 || reply.body.find("\"own\"") == std::string::npos)
            throw std::runtime_error("a board answer without the caller's line: " + reply.body);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // Picks from the sorted times by rounding the position down: with 2000 requests, 0.5 gives
    // index 999 and 0.99 gives index 1979.
    const auto at = [&](const double share) { return milliseconds[static_cast<std::size_t>(share * (milliseconds.size() - 1))]; };
    std::printf("{\"backend\": \"%s\", \"entries\": %ld, \"fill_s\": %.1f, \"requests\": %d, \"p50_ms\": %.2f, "
                "\"p99_ms\": %.2f, \"max_ms\": %.2f}\n",
                url.starts_with("sqlite:") ? "sqlite" : "postgresql", entries, fillSeconds, requests, at(0.5), at(0.99),
                milliseconds.back());
    return 0;
}

// Creates one account and adds the same replay to it N times. Nothing is verified or timed here.
int queue(const std::vector<std::string>& args) {
    const std::unique_ptr<server::Store> store = server::openStore(argument(args, "--db", ""), 1);
    std::ifstream in(argument(args, "--replay", ""), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string replay = bytes.str();
    // A missing file and an empty one both end up as an empty string, so this one check covers
    // both.
    if (replay.empty()) throw std::runtime_error("no replay file");
    const int runs = std::stoi(argument(args, "--runs", "100"));
    const std::optional<std::int64_t> account = store->createAccount(
        {.uid = server::newUid(), .name = "bench player", .nameKey = "bench player", .passwordHash = "x", .email = "e", .createdAt = now()});
    // The account name is fixed, so a second queue run on the same database stops here.
    if (!account) throw std::runtime_error("the bench account exists: use a fresh database");
    for (int i = 0; i < runs; ++i) store->addRun({.accountId = *account, .replay = replay, .hash = "h", .sentAt = now()});
    std::printf("queued %d runs of %zu bytes\n", runs, replay.size());
    return 0;
}

}  // namespace

// Exit status 1 means that a mode threw, 2 that no known mode was given.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "board") return board(args);
        if (!args.empty() && args[0] == "queue") return queue(args);
    } catch (const std::exception& problem) {
        std::cerr << "bench_server_boards: " << problem.what() << "\n";
        return 1;
    }
    std::cerr << "usage: bench_server_boards board --db URL [--entries N] [--requests R]\n"
                 "       bench_server_boards queue --db URL --replay FILE --runs N\n";
    return 2;
}
