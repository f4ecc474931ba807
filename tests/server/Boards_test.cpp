// The boards: each account's best verified run per period, ranked by distance with ties to the
// earlier verified, days and weeks in UTC, the caller's neighbours, and every board query
// answered from the index. On each back end, over the store.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "ServerTest.h"
#include "server/BoardPeriods.h"
#include "server/BoardQueries.h"

namespace {

constexpr std::int64_t friday = 1'800'000'000;        // 2027-01-15 08:00 UTC
constexpr std::int64_t lastSecondOfSunday = 1'800'230'399;  // 2027-01-17 23:59:59 UTC

// The cases sit on the boundaries where keys change. 1'800'230'399 is the last second of a Sunday,
// so adding one second moves both the day and the week key. 1'798'761'600 is midnight on Friday 1
// January; its week key names the Monday four days earlier, in the old year, and one second less
// changes only the day.
TEST(BoardPeriods, DaysTurnAtMidnightUtcAndWeeksOnMonday) {
    struct Case {
        std::int64_t sentAt;
        const char* day;
        const char* week;
    };
    const Case cases[] = {
        {friday, "day:2027-01-15", "week:2027-01-11"},
        {lastSecondOfSunday, "day:2027-01-17", "week:2027-01-11"},
        {lastSecondOfSunday + 1, "day:2027-01-18", "week:2027-01-18"},
        {1'798'761'600, "day:2027-01-01", "week:2026-12-28"},  // a week across the new year
        {1'798'761'599, "day:2026-12-31", "week:2026-12-28"},
    };
    for (const Case& test : cases) {
        // Vector equality also fixes the order of the keys: all, then day, then week.
        EXPECT_EQ(server::boardsOfRun(test.sentAt), (std::vector<std::string>{"all", test.day, test.week})) << test.sentAt;
        EXPECT_EQ(server::boardKey("day", test.sentAt), test.day);
        EXPECT_EQ(server::boardKey("week", test.sentAt), test.week);
        EXPECT_EQ(server::boardKey("all", test.sentAt), "all");
    }
    // Period names match exactly: a different case, a trailing space or an empty name gives no key
    // and does not fall back to a default board.
    for (const char* const unknown : {"month", "", "Day", "all "}) EXPECT_FALSE(server::boardKey(unknown, friday)) << unknown;
}

class Boards : public ServerTest {
protected:
    // A skip in the base SetUp returns only from that function, so this one has to check for it;
    // the store then stays null.
    void SetUp() override {
        ServerTest::SetUp();
        if (!IsSkipped()) store_ = server::openStore(databaseUrl(), 2);
    }
    // The store is released before the base tears down, so it does not outlive what the base set
    // up. Resetting a null store is harmless, which covers skipped tests and the test that resets
    // it early.
    void TearDown() override {
        store_.reset();
        ServerTest::TearDown();
    }
    // The result is dereferenced unchecked, so creation has to succeed. The uid and name key
    // derive from the name; use a different name for each account in a test.
    std::int64_t account(const std::string& name) {
        return *store_->createAccount({.uid = "uid-" + name, .name = name, .nameKey = name, .passwordHash = "x",
                                       .email = "e@example.vn", .createdAt = friday});
    }
    /// A run sent at `sentAt` and verified with `meter`, in this order among the others.
    std::int64_t verified(const std::int64_t accountId, const std::int64_t meter, const std::int64_t sentAt = friday) {
        // Takes one run through the queue: add, take, finish. Each call finishes its own run, so
        // the run taken next must be the one just added. With the default `sentAt` the runs also
        // share the same `now`, so equal distances are told apart by the order of these calls and
        // not by the clock.
        const std::int64_t id = store_->addRun({.accountId = accountId, .replay = "r", .hash = "h", .sentAt = sentAt});
        const std::optional<server::QueuedRun> taken = store_->takeRun(sentAt, 60);
        // EXPECT is used because ASSERT needs a function returning void; `taken &&` keeps an empty
        // result from being dereferenced.
        EXPECT_TRUE(taken && taken->id == id);
        EXPECT_TRUE(store_->finishRun(
            {.id = id, .state = server::runVerified, .meter = meter, .now = sentAt, .boards = server::boardsOfRun(sentAt)}));
        return id;
    }
    /// "rank name meter" per line.
    static std::vector<std::string> lines(const std::vector<server::BoardRow>& rows) {
        // Flattening rows to text makes one comparison cover order, rank, name and distance, and a
        // failure prints the whole board. The run id is left out, so a test that cares about it
        // checks it separately.
        std::vector<std::string> out;
        for (const server::BoardRow& row : rows)
            out.push_back(std::to_string(row.rank) + " " + row.name + " " + std::to_string(row.meter));
        return out;
    }
    using Lines = std::vector<std::string>;

    std::unique_ptr<server::Store> store_;
};
RUN_ON_EVERY_BACKEND(Boards);

TEST_P(Boards, EachAccountsBestRunRanksWithTiesToTheEarlierVerified) {
    const std::int64_t an = account("An"), binh = account("Bình"), chi = account("Chi"), dung = account("Dũng");
    verified(an, 500);
    verified(binh, 500);
    verified(chi, 700);
    verified(an, 300);  // below An's best: no change
    verified(dung, 500);
    const std::int64_t best = verified(dung, 900);  // above Dũng's best: replaces it
    verified(an, 500);  // equal to An's best: the earlier one stays
    EXPECT_EQ(lines(store_->boardTop("all", 50)), (Lines{"1 Dũng 900", "2 Chi 700", "3 An 500", "4 Bình 500"}));
    EXPECT_EQ(store_->boardTop("all", 50)[0].run, best);
    EXPECT_EQ(lines(store_->boardTop("all", 2)), (Lines{"1 Dũng 900", "2 Chi 700"}));
    // Bình is last of four, so asking for two on each side gives two above, the own line and
    // nothing below.
    const std::optional<server::BoardPlace> place = store_->boardPlace("all", binh, 2);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->own.rank, 4);
    EXPECT_EQ(lines(place->near), (Lines{"2 Chi 700", "3 An 500", "4 Bình 500"}));
    EXPECT_FALSE(store_->boardPlace("all", account("Em"), 2)) << "no run, no line";
    // The runs were all sent on 15 January, so the next day's board is an empty list.
    EXPECT_TRUE(store_->boardTop("day:2027-01-16", 50).empty());
    // Ranks close up after the deletion: Chi moves from 2 to 1, and the replay of the deleted best
    // run is gone too.
    store_->deleteAccount(dung);  // with its runs and board lines
    EXPECT_EQ(lines(store_->boardTop("all", 50)), (Lines{"1 Chi 700", "2 An 500", "3 Bình 500"}));
    EXPECT_FALSE(store_->verifiedReplay(best));
}

TEST_P(Boards, TheOwnLineComesWithTwoAboveAndTwoBelow) {
    std::vector<std::int64_t> accounts;
    for (int i = 1; i <= 10; ++i) accounts.push_back(account("player" + std::to_string(i)));
    // Distances fall from 1000 to 100 in steps of 100, so playerN has rank N and there are no
    // ties.
    for (int i = 0; i < 10; ++i) verified(accounts[static_cast<std::size_t>(i)], 1000 - 100 * i);  // player1 is first
    struct Case {
        std::size_t player;
        std::int64_t rank;
        Lines near;
    };
    // `player` counts from 1, hence the `- 1` when indexing. The window is cut at the ends of the
    // board and not shifted to stay at five lines: rank 1 gets three lines, rank 2 four and rank
    // 10 three.
    const Case cases[] = {
        {5, 5, {"3 player3 800", "4 player4 700", "5 player5 600", "6 player6 500", "7 player7 400"}},
        {1, 1, {"1 player1 1000", "2 player2 900", "3 player3 800"}},
        {2, 2, {"1 player1 1000", "2 player2 900", "3 player3 800", "4 player4 700"}},
        {10, 10, {"8 player8 300", "9 player9 200", "10 player10 100"}},
    };
    for (const Case& test : cases) {
        const std::optional<server::BoardPlace> place = store_->boardPlace("all", accounts[test.player - 1], 2);
        ASSERT_TRUE(place) << test.player;
        EXPECT_EQ(place->own.rank, test.rank);
        EXPECT_EQ(lines(place->near), test.near) << test.player;
    }
}

// The two runs are one second apart across Sunday midnight, so they share the "all" board but no
// day or week board.
TEST_P(Boards, RunsEnterTheDayAndWeekTheyWereSentIn) {
    const std::int64_t sunday = account("sunday"), monday = account("monday");
    verified(sunday, 800, lastSecondOfSunday);
    verified(monday, 600, lastSecondOfSunday + 1);
    EXPECT_EQ(lines(store_->boardTop("all", 50)), (Lines{"1 sunday 800", "2 monday 600"}));
    EXPECT_EQ(lines(store_->boardTop("week:2027-01-11", 50)), (Lines{"1 sunday 800"}));
    EXPECT_EQ(lines(store_->boardTop("week:2027-01-18", 50)), (Lines{"1 monday 600"}));
    EXPECT_EQ(lines(store_->boardTop("day:2027-01-17", 50)), (Lines{"1 sunday 800"}));
    EXPECT_EQ(lines(store_->boardTop("day:2027-01-18", 50)), (Lines{"1 monday 600"}));
}

/// The plan of each board query on a board of a few thousand lines, one text per query, for a
/// caller near the top. (Counting the lines above a caller reads that many lines: for one in
/// the middle of a small board, PostgreSQL rightly prefers reading the table to the index.)
std::vector<std::string> sqlitePlans(const std::string& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // `(i * 7919) % 5000` scatters the distances without repeats over these 3000 rows. No accounts
    // or runs are inserted, since SQLite by default does not enforce foreign keys on a new
    // connection. ANALYZE gives the planner statistics on the filled table.
    const char* const fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO board_entries (board, account_id, run_id, meter, precedence) SELECT 'all', i, i, (i * 7919) % 5000, -i FROM n;"
        "ANALYZE;";
    EXPECT_EQ(sqlite3_exec(db, fill, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::string> plans;
    namespace q = server::boardSql::sqlite;
    for (const char* const query : {q::top, q::own, q::better, q::above, q::below}) {
        sqlite3_stmt* statement = nullptr;
        // EXPLAIN QUERY PLAN describes the query without running it, so its parameters can stay
        // unbound. Column 3 of each row is the readable step.
        EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + std::string(query)).c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        std::string plan;
        while (sqlite3_step(statement) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3))) + "\n";
        sqlite3_finalize(statement);
        plans.push_back(plan);
    }
    sqlite3_close(db);
    return plans;
}

std::vector<std::string> postgresPlans(const std::string& url) {
    PGconn* const db = PQconnectdb(url.c_str());
    // Runs one statement and joins the first column of its rows, one per line; a command without
    // rows gives an empty string.
    const auto run = [db](const std::string& sql) {
        PGresult* const result = PQexec(db, sql.c_str());
        std::string text;
        for (int row = 0; row < PQntuples(result); ++row) text += std::string(PQgetvalue(result, row, 0)) + "\n";
        EXPECT_TRUE(PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK)
            << PQerrorMessage(db) << sql;
        PQclear(result);
        return text;
    };
    run("INSERT INTO accounts (uid, name, name_key, password_hash, email, created_at) "
        "SELECT 'u' || i, 'n' || i, 'k' || i, 'x', 'e', 0 FROM generate_series(1, 3000) i");
    // Accounts, runs and board lines are filled in this order because each takes its ids from the
    // table before.
    run("INSERT INTO runs (account_id, replay, hash, sent_at, state) SELECT id, '\\x00', 'h', 0, 'verified' FROM accounts");
    run("INSERT INTO board_entries (board, account_id, run_id, meter, precedence) "
        "SELECT 'all', account_id, id, (id * 7919) % 5000, -id FROM runs");
    // Sent on its own because VACUUM cannot run inside a transaction block.
    run("VACUUM ANALYZE");
    namespace q = server::boardSql::postgres;
    std::vector<std::string> plans;
    int number = 0;
    // 4950 is close to the highest possible distance, 4999, so few lines lie above the caller.
    // Each statement is executed once, so PostgreSQL plans it for these actual values.
    for (const auto& [query, arguments] : std::initializer_list<std::pair<const char*, const char*>>{
             {q::top, "('all', 50)"}, {q::own, "('all', 1500)"}, {q::better, "('all', 4950, -1500)"},
             {q::above, "('all', 4950, -1500, 2)"}, {q::below, "('all', 4950, -1500, 2)"}}) {
        const std::string name = "plan" + std::to_string(++number);
        run("PREPARE " + name + " AS " + query);
        plans.push_back(run("EXPLAIN EXECUTE " + name + arguments));
    }
    PQfinish(db);
    return plans;
}

TEST_P(Boards, EveryBoardQueryIsAnsweredFromTheIndexWithoutASortOrAFullScan) {
    const bool sqlite = databaseUrl().starts_with("sqlite:");
    // Closes the store before the helpers open their own connection and fill the tables.
    store_.reset();
    const std::vector<std::string> plans =
        sqlite ? sqlitePlans(databaseUrl().substr(std::string_view("sqlite:").size())) : postgresPlans(databaseUrl());
    ASSERT_EQ(plans.size(), 5U);
    for (const std::string& plan : plans) {
        if (sqlite) {
            // The newline limits the match to a bare scan; "SCAN b USING INDEX" does not trip this
            // check.
            EXPECT_EQ(plan.find("SCAN b\n"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("SCAN board_entries"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
            // An empty plan would pass the three checks above, so an index must also be named.
            EXPECT_NE(plan.find("INDEX"), std::string::npos) << plan;
        } else {
            EXPECT_EQ(plan.find("Seq Scan on board_entries"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
            EXPECT_NE(plan.find("Index"), std::string::npos) << plan;
        }
    }
    // The queries that rank walk the rank index itself, bounded on both ends by the caller's line.
    for (const std::size_t ranked : {0U, 2U, 3U, 4U}) EXPECT_NE(plans[ranked].find("board_rank"), std::string::npos) << plans[ranked];
}

}  // namespace
