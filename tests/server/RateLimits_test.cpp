// Failed logins, registrations and quest uploads are limited; a refusal says "429".
#include "ServerTest.h"

#include "server/RateLimiter.h"

namespace {

using RateLimits = ServerTest;
// The alias gives these tests a suite name of their own while the fixture stays ServerTest.
RUN_ON_EVERY_BACKEND(RateLimits);

server::Limits tight() {
    server::Limits limits = TestServer::generousLimits();
    limits.loginFailuresPerNameAndAddress = 3;
    limits.loginFailuresPerAddress = 5;
    limits.registrationsPerAddress = 4;
    limits.questUploadsPerToken = 60;
    limits.questWindowSeconds = 5;
    return limits;
}

void expectTooMany(const Got& got, const std::string& what) {
    EXPECT_EQ(got.httpStatus, 429) << what;
    EXPECT_EQ(got.status(), "429") << what;
    EXPECT_EQ(got.message(), server::messages::tooMany) << what;
    EXPECT_EQ(got.token(), "") << what;
}

TEST_P(RateLimits, FailedLoginsLockTheNameFromThatAddressUntilTheWindowEnds) {
    TestServer& server = start(tight());
    ASSERT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.login("player01", "wrong000").message(), server::messages::wrongLogin);
    // Even the right password is refused now, under another case of the same name too.
    expectTooMany(server.login("PLAYER01", "secret01"), "locked name");
    server.advance(900);
    EXPECT_EQ(server.login("player01", "secret01").status(), "200");
}

TEST_P(RateLimits, FailedLoginsFromOneAddressLockEveryAccountThere) {
    TestServer& server = start(tight());
    ASSERT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");
    // Five failures on names that are not the account, none over its own limit.
    for (const char* name : {"someone1", "someone1", "someone2", "someone2", "someone3"})
        EXPECT_EQ(server.login(name, "wrong000").message(), server::messages::wrongLogin) << name;
    expectTooMany(server.login("player01", "secret01"), "locked address");
    server.advance(900);
    EXPECT_EQ(server.login("player01", "secret01").status(), "200");
}

TEST_P(RateLimits, RegistrationsPerAddressAreLimited) {
    TestServer& server = start(tight());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(server.registerAccount("player0" + std::to_string(i), "secret01", "p@example.vn").status(), "200");
    expectTooMany(server.registerAccount("player09", "secret01", "p@example.vn"), "fifth registration");
    EXPECT_FALSE(server.store().findAccount("player09"));
    server.advance(3600);
    EXPECT_EQ(server.registerAccount("player09", "secret01", "p@example.vn").status(), "200");
}

TEST_P(RateLimits, QuestUploadsPassTheGamesPaceAndAFloodIsRefused) {
    TestServer& server = start(tight());
    const std::string token = server.registerAccount("player01", "secret01", "p@example.vn").token();
    // Two saves' uploads at once, then one save's six every 1.2 s (5 a second) for half a minute.
    int sent = 0;
    for (int i = 0; i < 12; ++i, ++sent) EXPECT_EQ(server.quest(token, "1", "1").status(), "200") << sent;
    for (int second = 0; second < 30; ++second) {
        server.advance(1);
        for (int i = 0; i < 5; ++i, ++sent) EXPECT_EQ(server.quest(token, "1", "1").status(), "200") << sent;
    }
    // A client sending far faster is refused within one window, and only what passed is counted.
    server.advance(5);
    int passed = 0;
    for (int i = 0; i < 61; ++i) {
        const Got got = server.quest(token, "1", "1");
        if (got.status() == "200") ++passed;
        else expectTooMany(got, "flood");
    }
    EXPECT_EQ(passed, 60);
    const auto totals = server.store().questTotals();
    ASSERT_EQ(totals.size(), 1U);
    EXPECT_EQ(totals[0].total, sent + passed);
    server.advance(5);
    EXPECT_EQ(server.quest(token, "1", "1").status(), "200");
}

TEST_P(RateLimits, CountersCountPerKeyInFixedWindowsAndGiveBack) {
    const auto store = server::openStore(databaseUrl(), 2);
    server::AttemptCounters& counters = store->counters();
    EXPECT_EQ(counters.take("a", 2, 60, 0), 1);
    EXPECT_EQ(counters.take("a", 2, 60, 10), 2);
    EXPECT_EQ(counters.take("a", 2, 60, 59), std::nullopt);
    EXPECT_EQ(counters.take("b", 2, 60, 59), 1);
    EXPECT_EQ(counters.take("a", 2, 60, 60), 1);  // the window began at 0
    counters.giveBack("a");
    EXPECT_EQ(counters.take("a", 1, 60, 61), 1);
    EXPECT_EQ(counters.take("a", 1, 60, 62), std::nullopt);
    counters.clear("a");
    EXPECT_EQ(counters.take("a", 1, 60, 62), 1);
    counters.giveBack("never taken");  // nothing to give back: no harm
    EXPECT_EQ(counters.take("never taken", 1, 60, 62), 1);
}

TEST(MemoryCounters, ForgetRunOutWindowsWhenManyKeysPass) {
    server::MemoryCounters counters;
    for (int i = 0; i < 20000; ++i) counters.take("address " + std::to_string(i), 1, 60, 0);
    EXPECT_EQ(counters.take("address 19999", 1, 60, 59), std::nullopt);
    counters.take("late", 1, 60, 120);  // prunes every window that ran out
    EXPECT_EQ(counters.take("address 0", 1, 60, 120), 1);
    EXPECT_EQ(counters.take("late", 1, 60, 121), std::nullopt);
}

}  // namespace
