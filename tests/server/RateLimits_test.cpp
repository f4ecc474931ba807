// Failed logins are limited per account and per address, registrations per address.
#include "ServerTest.h"

#include "server/RateLimiter.h"

namespace {

using RateLimits = ServerTest;
// The alias gives these tests a suite name of their own while the fixture stays ServerTest.
RUN_ON_EVERY_BACKEND(RateLimits);

// The account limit of 3 lies below the address limit of 5, so a test can reach either one without
// the other.
server::Limits tight() {
    return {.loginFailuresPerAccount = 3,
            .loginFailuresPerAddress = 5,
            .loginWindowSeconds = 900,
            .registrationsPerAddress = 4,
            .registrationWindowSeconds = 3600};
}

TEST_P(RateLimits, FailedLoginsLockTheAccountUntilTheWindowEnds) {
    TestServer& server = start(tight());
    ASSERT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");
    // Three failures reach the account limit but not the address limit of 5, so the refusal below
    // comes from the account's count.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.login("player01", "wrong000").message(), server::messages::wrongLogin);
    // Even the right password is refused now, under another case of the same name too.
    const Got locked = server.login("PLAYER01", "secret01");
    // The transport status is 429 while the status inside the answer stays "400"; the two are
    // checked apart.
    EXPECT_EQ(locked.httpStatus, 429);
    EXPECT_EQ(locked.status(), "400");
    EXPECT_EQ(locked.message(), server::messages::tooMany);
    EXPECT_EQ(locked.token(), "");
    // The clock moves only when told to, so this lands exactly on the window's end, the first
    // moment logins are open again.
    server.advance(900);
    EXPECT_EQ(server.login("player01", "secret01").status(), "200");
}

TEST_P(RateLimits, FailedLoginsFromOneAddressLockEveryAccountThere) {
    TestServer& server = start(tight());
    ASSERT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");
    // Five failures on names that are not the account, none over its own limit.
    for (const char* name : {"someone1", "someone1", "someone2", "someone2", "someone3"})
        EXPECT_EQ(server.login(name, "wrong000").message(), server::messages::wrongLogin) << name;
    // The names failed 2, 2 and 1 times, each below 3, but together they make the address limit of
    // 5. An account with no failure of its own is therefore refused too.
    EXPECT_EQ(server.login("player01", "secret01").message(), server::messages::tooMany);
    server.advance(900);
    EXPECT_EQ(server.login("player01", "secret01").status(), "200");
}

TEST_P(RateLimits, RegistrationsPerAddressAreLimited) {
    TestServer& server = start(tight());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(server.registerAccount("player0" + std::to_string(i), "secret01", "p@example.vn").status(), "200");
    const Got refused = server.registerAccount("player09", "secret01", "p@example.vn");
    EXPECT_EQ(refused.message(), server::messages::tooMany);
    // The refusal must come before anything is stored, or the same name would be taken when it is
    // tried again below.
    EXPECT_FALSE(server.store().findAccount("player09"));
    server.advance(3600);
    EXPECT_EQ(server.registerAccount("player09", "secret01", "p@example.vn").status(), "200");
}

TEST(RateLimiter, CountsPerKeyInFixedWindows) {
    server::RateLimiter limiter(2, 60);
    EXPECT_TRUE(limiter.take("a", 0));
    EXPECT_TRUE(limiter.take("a", 10));
    // The window covers 0 to 59, so the third take falls inside it and is over the limit of 2.
    EXPECT_FALSE(limiter.take("a", 59));
    EXPECT_TRUE(limiter.blocked("a", 59));
    EXPECT_FALSE(limiter.blocked("b", 59));
    EXPECT_FALSE(limiter.blocked("a", 60));  // the window began at 0
    EXPECT_TRUE(limiter.take("a", 60));
    // Unlike take, record is not asked for an answer here; two records fill the limit just as two
    // takes do.
    limiter.record("c", 0);
    limiter.record("c", 0);
    EXPECT_TRUE(limiter.blocked("c", 1));
    limiter.clear("c");
    EXPECT_FALSE(limiter.blocked("c", 1));
}

TEST(RateLimiter, ForgetsRunOutWindowsWhenManyKeysPass) {
    server::RateLimiter limiter(1, 60);
    // With a limit of 1, a single record blocks each key until 60.
    for (int i = 0; i < 20000; ++i) limiter.record("address " + std::to_string(i), 0);
    EXPECT_TRUE(limiter.blocked("address 19999", 59));
    limiter.record("late", 120);  // prunes every window that ran out
    // The window begun at 0 ended at 60, so the key is free whether or not its entry is still
    // held.
    EXPECT_FALSE(limiter.blocked("address 0", 120));
    EXPECT_TRUE(limiter.blocked("late", 121));
}

}  // namespace
