// A PostgreSQL server that drops its connections (a restart, an operator ending them) costs no
// failed request: the store reconnects once.
#include "ServerTest.h"

#include <libpq-fe.h>

#include <thread>

namespace {

using Reconnect = ServerTest;
RUN_ON_EVERY_BACKEND(Reconnect);

/// Ends every other connection to the database of `url`; how many it ended.
int endOtherConnections(const std::string& url) {
    PGconn* const db = PQconnectdb(url.c_str());
    int ended = -1;
    if (PQstatus(db) == CONNECTION_OK) {
        PGresult* const result = PQexec(db, "SELECT count(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                            "WHERE datname = current_database() AND pid <> pg_backend_pid()) ended");
        if (PQresultStatus(result) == PGRES_TUPLES_OK) ended = std::stoi(PQgetvalue(result, 0, 0));
        PQclear(result);
    }
    PQfinish(db);
    return ended;
}

TEST_P(Reconnect, RequestsAfterTheDatabaseDroppedEveryConnectionAnswer200) {
    if (std::string(GetParam()) != "postgresql") GTEST_SKIP() << "SQLite has no connection to lose";
    TestServer& server = start();
    const Got player = server.registerAccount("player01", "secret01", "p@example.vn");
    // Eight uploads at once leave several connections idle in the pool.
    const auto uploadsAtOnce = [&] {
        std::vector<std::string> statuses(8);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < statuses.size(); ++i)
            threads.emplace_back([&, i] { statuses[i] = server.quest(player.token(), "1", "1").status(); });
        for (std::thread& thread : threads) thread.join();
        return statuses;
    };
    uploadsAtOnce();
    for (int round = 0; round < 2; ++round) {
        ASSERT_GE(endOtherConnections(databaseUrl()), 1) << round;
        for (const std::string& status : uploadsAtOnce()) EXPECT_EQ(status, "200") << round;
        ASSERT_GE(endOtherConnections(databaseUrl()), 1) << round;
        EXPECT_EQ(server.login("player01", "secret01").status(), "200") << round;
    }
    EXPECT_EQ(server.store().questTotals().at(0).total, 24);
}

}  // namespace
