// Many clients at once: different names all pass, one name passes once.
#include "ServerTest.h"

#include <set>
#include <thread>

namespace {

using Concurrency = ServerTest;
RUN_ON_EVERY_BACKEND(Concurrency);

/// Runs `count` requests at once, each on its own thread and connection.
std::vector<Got> atOnce(const int count, const std::function<Got(int)>& request) {
    // Sized before any thread starts and never resized, so each thread writes its own element
    // without a lock.
    std::vector<Got> got(static_cast<std::size_t>(count));
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it; the rest is captured by
    // reference and stays valid until the joins below.
    for (int i = 0; i < count; ++i) threads.emplace_back([&, i] { got[static_cast<std::size_t>(i)] = request(i); });
    for (std::thread& thread : threads) thread.join();
    return got;
}

TEST_P(Concurrency, FiftyRegistrationsOfDifferentNamesAllSucceed) {
    TestServer& server = start();
    const std::vector<Got> got = atOnce(50, [&](const int i) {
        return server.registerAccount("player" + std::to_string(1000 + i), "secret01", "p@example.vn");
    });
    std::set<std::string> uids;
    for (const Got& g : got) {
        EXPECT_EQ(g.status(), "200") << g.httpStatus << " " << g.message();
        uids.insert(g.uid());
    }
    // The set drops duplicates, so 50 entries mean that no two accounts share a uid.
    EXPECT_EQ(uids.size(), 50U);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(server.store().findAccount("player" + std::to_string(1000 + i)));
}

// Names are compared without regard to ASCII case, so both spellings compete for one account.
TEST_P(Concurrency, TenRegistrationsOfOneNameLetExactlyOneThrough) {
    TestServer& server = start();
    const std::vector<Got> got = atOnce(10, [&](const int i) {
        // Each request has its own password, secret00 to secret09, which later tells whose
        // registration was stored.
        return server.registerAccount(i % 2 ? "SameName" : "samename", "secret0" + std::to_string(i), "p@example.vn");
    });
    int passed = 0;
    std::string winner;
    for (int i = 0; i < 10; ++i) {
        const Got& g = got[static_cast<std::size_t>(i)];
        if (g.status() == "200") {
            ++passed;
            winner = "secret0" + std::to_string(i);
        } else {
            EXPECT_EQ(g.status(), "400");
            EXPECT_EQ(g.message(), server::messages::nameTaken);
        }
    }
    EXPECT_EQ(passed, 1);
    // The one account that exists opens with the winner's password only.
    EXPECT_EQ(server.login("samename", winner).status(), "200");
}

// An update that reads the total and writes it back unprotected would lose some of the parallel
// uploads.
TEST_P(Concurrency, ParallelUploadsAreAllCounted) {
    TestServer& server = start();
    const std::string token = server.registerAccount("player01", "secret01", "p@example.vn").token();
    atOnce(40, [&](int) { return server.quest(token, "3", "5"); });
    const auto totals = server.store().questTotals();
    ASSERT_EQ(totals.size(), 1U);
    // 40 uploads of 5 each, gathered in one row for the same account and quest.
    EXPECT_EQ(totals[0].total, 200);
}

}  // namespace
