// The storage back ends: migrations, reopening, and the stats lines.
#include <gtest/gtest.h>

#include <sstream>

#include "TestDatabase.h"
#include "server/Migrations.h"
#include "server/Stats.h"
#include "server/Store.h"

namespace {

// The tests open stores directly on this database, with no server between. Their stores are locals
// of the test body, so they close before the database is removed.
class Storage : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        // A skip in SetUp keeps the test body from running, so the tests can use url() without
        // checking it.
        if (!database_->available()) GTEST_SKIP() << database_->reason();
    }
    std::unique_ptr<TestDatabase> database_;
};
INSTANTIATE_TEST_SUITE_P(Backends, Storage, testing::ValuesIn(backends),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The name serves as its own key, so callers pass it in lower case already.
server::NewAccount account(const std::string& uid, const std::string& name) {
    return {.uid = uid, .name = name, .nameKey = name, .passwordHash = "$argon2id$x", .email = "e@x.vn", .createdAt = 1};
}

TEST_P(Storage, MigratesOnceAndKeepsDataWhenReopened) {
    {
        // The inner block closes this store, so what is found below was read back from the
        // database and not from memory.
        const auto store = server::openStore(database_->url(), 2);
        EXPECT_EQ(store->schemaVersion(), server::latestSchemaVersion());
        ASSERT_TRUE(store->createAccount(account("uid000000001", "player01")));
    }
    // Two opened at once (as two server processes would) both find the schema in place.
    const auto first = server::openStore(database_->url(), 2);
    const auto second = server::openStore(database_->url(), 2);
    EXPECT_EQ(second->schemaVersion(), server::latestSchemaVersion());
    EXPECT_TRUE(second->findAccount("player01"));
    // A taken name gives an empty result while a taken uid throws, so a caller can tell the two
    // clashes apart.
    EXPECT_FALSE(first->createAccount(account("uid000000002", "player01")));  // name key taken
    EXPECT_THROW(first->createAccount(account("uid000000001", "player02")), server::UidTaken);
}

TEST_P(Storage, TokensAreFoundOnlyUntilTheyExpire) {
    const auto store = server::openStore(database_->url(), 2);
    const auto id = store->createAccount(account("uid000000001", "player01"));
    ASSERT_TRUE(id);
    // The token is added at time 0 and expires at 100.
    store->addToken(*id, "hash-a", 100, 0);
    EXPECT_TRUE(store->addQuestProgress("hash-a", 99, 1, "2026-12-24", 3));
    // The expiry time itself is already too late: 99 passes and 100 does not.
    EXPECT_FALSE(store->addQuestProgress("hash-a", 100, 1, "2026-12-24", 3));
    // This token is added only further down, so here it is unknown and must add nothing.
    EXPECT_FALSE(store->addQuestProgress("hash-b", 0, 1, "2026-12-24", 3));
    store->addToken(*id, "hash-b", 300, 200);  // also drops the expired hash-a
    EXPECT_TRUE(store->addQuestProgress("hash-b", 250, 1, "2026-12-24", 4));
    const auto totals = store->questTotals();
    ASSERT_EQ(totals.size(), 1U);
    // Only the accepted uploads count, 3 and 4. Dropping the expired token did not take its
    // progress away.
    EXPECT_EQ(totals[0].total, 7);
}

TEST_P(Storage, StatsPrintOneJsonLinePerAccountQuestAndDay) {
    const auto store = server::openStore(database_->url(), 2);
    // The account made first has the later uid, so the output order below cannot come from the
    // order of creation.
    const auto a = store->createAccount(account("bbbbbbbbbbbb", "player02"));
    const auto b = store->createAccount(account("aaaaaaaaaaaa", "player01"));
    ASSERT_TRUE(a && b);
    store->addToken(*a, "ta", 1000, 0);
    store->addToken(*b, "tb", 1000, 0);
    store->addQuestProgress("ta", 1, 2, "2026-12-24", 40);
    store->addQuestProgress("ta", 1, 2, "2026-12-24", 1);
    store->addQuestProgress("tb", 1, 6, "2026-12-25", 5);
    store->addQuestProgress("tb", 1, 1, "2026-12-25", 0);
    std::ostringstream out;
    server::writeStats(*store, out);
    // Lines are sorted by uid and then by quest, not by time of upload. The two uploads of 40 and
    // 1 become one line of 41, and a total of 0 is still printed.
    EXPECT_EQ(out.str(),
              "{\"uid\": \"aaaaaaaaaaaa\", \"quest\": 1, \"day\": \"2026-12-25\", \"total\": 0}\n"
              "{\"uid\": \"aaaaaaaaaaaa\", \"quest\": 6, \"day\": \"2026-12-25\", \"total\": 5}\n"
              "{\"uid\": \"bbbbbbbbbbbb\", \"quest\": 2, \"day\": \"2026-12-24\", \"total\": 41}\n");
}

TEST(StoreAddress, UnknownFormsAreRefused) {
    // Besides unknown schemes, the list holds a known scheme with no path after it and one that is
    // a letter short.
    for (const char* url : {"", "sqlite:", "mysql://x", "file:runner.db", "postgresq://x"})
        EXPECT_THROW(server::openStore(url, 1), server::StoreError) << url;
}

}  // namespace
