// The storage back ends: migrations, reopening, and the stats lines.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "TestDatabase.h"
#include "server/Migrations.h"
#include "server/Stats.h"
#include "server/Store.h"

namespace {

// Holds only the database. Each test opens its own stores as local variables, so a test can close
// and reopen them, and they are gone before the database is.
class Storage : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        // A skip in SetUp also keeps the test body from running, so the tests can use database_
        // without asking again.
        if (!database_->available()) GTEST_SKIP() << database_->reason();
    }
    std::unique_ptr<TestDatabase> database_;
};
// The lambda makes the parameter the end of the test's name, as in
// Backends/Storage.TokensAreFoundOnlyUntilTheyExpireOrEnd/sqlite.
INSTANTIATE_TEST_SUITE_P(Backends, Storage, testing::ValuesIn(backends),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Uses the name as its own key, so callers pass names that are already in lower case. The tests
// here do not sign in by password, so the hash only has to be stored.
server::NewAccount account(const std::string& uid, const std::string& name) {
    return {.uid = uid, .name = name, .nameKey = name, .passwordHash = "$argon2id$x", .email = "e@x.vn", .createdAt = 1};
}

TEST_P(Storage, MigratesOnceAndKeepsDataWhenReopened) {
    {
        // The inner block closes this store before the next ones open, so they meet a database
        // that already has the schema and an account.
        const auto store = server::openStore(database_->url(), 2);
        EXPECT_EQ(store->schemaVersion(), server::latestSchemaVersion());
        ASSERT_TRUE(store->createAccount(account("uid000000001", "player01")));
    }
    // Two opened at once (as two server processes would) both find the schema in place.
    const auto first = server::openStore(database_->url(), 2);
    const auto second = server::openStore(database_->url(), 2);
    EXPECT_EQ(second->schemaVersion(), server::latestSchemaVersion());
    EXPECT_TRUE(second->findAccount("player01"));
    EXPECT_FALSE(first->createAccount(account("uid000000002", "player01")));  // name key taken
    // The name is free this time and only the uid clashes. A taken name is an ordinary empty
    // result, while a taken uid is an exception, so a caller can tell the two apart.
    EXPECT_THROW(first->createAccount(account("uid000000001", "player02")), server::UidTaken);
}

/// An upload of `value` to quest 1 on 2026-12-24 with the token hash, without a request id.
server::QuestUpload upload(const std::string_view tokenHash, const std::int64_t now, const std::int64_t value,
                           const int quest = 1, const std::string_view day = "2026-12-24") {
    return {.tokenHash = tokenHash, .now = now, .quest = quest, .day = day, .value = value, .request = {}};
}

TEST_P(Storage, TokensAreFoundOnlyUntilTheyExpireOrEnd) {
    using enum server::UploadResult;
    const auto store = server::openStore(database_->url(), 2);
    const auto id = store->createAccount(account("uid000000001", "player01"));
    ASSERT_TRUE(id);
    // The token expires at 100, is added at time 0, and the account may keep 10 live tokens.
    store->addToken(*id, "hash-a", 100, 0, 10);
    // The expiry time itself is already too late: an upload at 99 counts, and one at 100 is signed
    // out.
    EXPECT_EQ(store->addQuestProgress(upload("hash-a", 99, 3)), applied);
    EXPECT_EQ(store->addQuestProgress(upload("hash-a", 100, 3)), signedOut);
    // This hash has not been added yet, so it is unknown and not expired.
    EXPECT_EQ(store->addQuestProgress(upload("hash-b", 0, 3)), signedOut);
    store->addToken(*id, "hash-b", 300, 200, 10);  // also drops the expired hash-a
    EXPECT_EQ(store->addQuestProgress(upload("hash-b", 250, 4)), applied);
    // Ending a token reports whether a live one was there: false for the expired hash-a, true once
    // for hash-b, then false again.
    EXPECT_FALSE(store->endToken("hash-a", 250));
    EXPECT_TRUE(store->endToken("hash-b", 250));
    EXPECT_FALSE(store->endToken("hash-b", 250));
    EXPECT_EQ(store->addQuestProgress(upload("hash-b", 250, 4)), signedOut);
    const auto totals = store->questTotals();
    ASSERT_EQ(totals.size(), 1U);
    // Only the two applied uploads count, 3 + 4 = 7; the ones answered signedOut leave no trace.
    EXPECT_EQ(totals[0].total, 7);
}

/// Two new accounts, player01 and player02: their row ids.
std::pair<std::int64_t, std::int64_t> twoAccounts(server::Store& store) {
    const auto first = store.createAccount(account("uid000000001", "player01"));
    const auto second = store.createAccount(account("uid000000002", "player02"));
    // Throws because the ASSERT macros work only in functions that return void; the exception
    // still fails the test that called.
    if (!first || !second) throw std::runtime_error("the accounts were not made");
    return {*first, *second};
}

TEST_P(Storage, AnAccountKeepsItsNewestLiveTokensOnly) {
    using enum server::UploadResult;
    const auto store = server::openStore(database_->url(), 2);
    const auto [id, other] = twoAccounts(*store);
    // The oldest token of all belongs to the other account, so a limit counted across accounts
    // would drop it first.
    store->addToken(other, "other", 1000, 0, 3);
    // Five tokens with room for three: t0 and t1 go, t2 to t4 stay. Their times are all equal, so
    // the order in which they were added has to decide which are newest.
    for (int i = 0; i < 5; ++i) store->addToken(id, "t" + std::to_string(i), 1000, 0, 3);  // all in one second
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(store->addQuestProgress(upload("t" + std::to_string(i), 1, 1)), i < 2 ? signedOut : applied) << i;
    EXPECT_EQ(store->addQuestProgress(upload("other", 1, 1)), applied);
    // The count covers only the sessions that were still live, so it is 3 and not 5.
    EXPECT_EQ(store->endSessions(id), 3);
    EXPECT_EQ(store->addQuestProgress(upload("t4", 1, 1)), signedOut);
    EXPECT_EQ(store->addQuestProgress(upload("other", 1, 1)), applied);
}

/// Two new accounts signed in with the token hashes "ta" and "tb".
void twoSignedIn(server::Store& store) {
    // Both tokens are added at time 0 and expire at 1000, so uploads at time 1 find them live.
    const auto [a, b] = twoAccounts(store);
    store.addToken(a, "ta", 1000, 0, 10);
    store.addToken(b, "tb", 1000, 0, 10);
}

TEST_P(Storage, AnUploadIdIsAppliedOncePerAccount) {
    using enum server::UploadResult;
    const auto store = server::openStore(database_->url(), 4);
    twoSignedIn(*store);
    server::QuestUpload first = upload("ta", 1, 5);
    first.request = "request-0000000001";
    EXPECT_EQ(store->addQuestProgress(first), applied);
    EXPECT_EQ(store->addQuestProgress(first), repeated);
    server::QuestUpload elsewhere = first;  // the same id on another day and quest is still the one upload
    elsewhere.quest = 3;
    elsewhere.day = "2026-12-25";
    EXPECT_EQ(store->addQuestProgress(elsewhere), repeated);
    server::QuestUpload fromB = first;  // ids are the account's own
    fromB.tokenHash = "tb";
    EXPECT_EQ(store->addQuestProgress(fromB), applied);
    // An upload id that is already known does not help an unknown token: the answer is signedOut
    // and not repeated.
    server::QuestUpload unknown = first;
    unknown.tokenHash = "tc";
    EXPECT_EQ(store->addQuestProgress(unknown), signedOut);
    const auto totals = store->questTotals();
    ASSERT_EQ(totals.size(), 2U);
    // Adding the rows makes the check independent of their order: 5 from each account. Had the
    // upload for the other day counted, there would be a third row.
    EXPECT_EQ(totals[0].total + totals[1].total, 10);
}

TEST_P(Storage, UploadsAppliedTogetherGetTheResultsTheyWouldOneAfterAnother) {
    using enum server::UploadResult;
    const auto store = server::openStore(database_->url(), 2);
    twoSignedIn(*store);
    struct Case {
        std::string_view token;
        std::int64_t value;
        std::string_view request;
        server::UploadResult expected;
    };
    // One list mixes a repeated id, an unknown token and uploads without an id, to show that none
    // of them disturbs its neighbours or stops the transaction.
    const Case cases[] = {
        {"ta", 5, "request-0000000001", applied},
        {"ta", 7, "request-0000000001", repeated},  // its twin earlier in the same transaction
        {"tc", 9, "request-0000000002", signedOut},
        {"tb", 2, "", applied},  // uploads without an id count each time
        {"tb", 2, "", applied},
        {"ta", 1, "request-0000000003", applied},
    };
    std::vector<server::QuestUpload> uploads;
    for (const Case& c : cases) {
        uploads.push_back(upload(c.token, 1, c.value));
        uploads.back().request = c.request;
    }
    // The results come back in the order of the uploads, one for each, refused and repeated ones
    // included.
    const std::vector<server::UploadResult> results = store->addQuestProgressAll(uploads);
    ASSERT_EQ(results.size(), std::size(cases));
    for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], cases[i].expected) << i;
    EXPECT_EQ(store->addQuestProgress(uploads[0]), repeated);  // the ids were kept with the commit
    const auto totals = store->questTotals();
    ASSERT_EQ(totals.size(), 2U);
    // Account ta has 5 + 1 = 6 and tb has 2 + 2 = 4; the repeated 7 and the signed-out 9 add
    // nothing.
    EXPECT_EQ(totals[0].total + totals[1].total, 6 + 4);
    EXPECT_TRUE(store->addQuestProgressAll({}).empty());
}

TEST_P(Storage, UploadsAppliedTogetherKeepNothingWhenOneFails) {
    if (std::string_view(GetParam()) == "sqlite") GTEST_SKIP() << "SQLite stores any bytes, so no upload of these fails alone";
    const auto store = server::openStore(database_->url(), 2);
    twoSignedIn(*store);
    server::QuestUpload good = upload("ta", 1, 5);
    good.request = "request-0000000001";
    server::QuestUpload bad = upload("ta", 1, 5, 1, "\xff\xfe");  // not UTF-8: PostgreSQL refuses the text
    bad.request = "request-0000000002";
    // The good upload stands first in the list and must still leave nothing behind when the one
    // after it fails.
    const server::QuestUpload both[] = {good, bad};
    EXPECT_THROW(store->addQuestProgressAll(both), server::StoreError);
    EXPECT_TRUE(store->questTotals().empty());
    // Had the id outlived the failed transaction, this would be answered repeated and the progress
    // would be lost.
    EXPECT_EQ(store->addQuestProgress(good), server::UploadResult::applied);  // its id was not kept either
}

TEST_P(Storage, StatsPrintOneJsonLinePerAccountQuestAndDay) {
    const auto store = server::openStore(database_->url(), 2);
    // The account made first has the later uid, and tb uploads quest 6 before quest 1, so the
    // expected lines can come only from sorting and not from the order of insertion.
    const auto a = store->createAccount(account("bbbbbbbbbbbb", "player02"));
    const auto b = store->createAccount(account("aaaaaaaaaaaa", "player01"));
    ASSERT_TRUE(a && b);
    store->addToken(*a, "ta", 1000, 0, 10);
    store->addToken(*b, "tb", 1000, 0, 10);
    store->addQuestProgress(upload("ta", 1, 40, 2, "2026-12-24"));
    // Same account, quest and day as the upload before, so both end in one line with 40 + 1 = 41.
    store->addQuestProgress(upload("ta", 1, 1, 2, "2026-12-24"));
    store->addQuestProgress(upload("tb", 1, 5, 6, "2026-12-25"));
    // An upload of 0 still makes a row, which is printed with a total of 0.
    store->addQuestProgress(upload("tb", 1, 0, 1, "2026-12-25"));
    std::ostringstream out;
    server::writeStats(*store, out);
    EXPECT_EQ(out.str(),
              "{\"uid\": \"aaaaaaaaaaaa\", \"quest\": 1, \"day\": \"2026-12-25\", \"total\": 0}\n"
              "{\"uid\": \"aaaaaaaaaaaa\", \"quest\": 6, \"day\": \"2026-12-25\", \"total\": 5}\n"
              "{\"uid\": \"bbbbbbbbbbbb\", \"quest\": 2, \"day\": \"2026-12-24\", \"total\": 41}\n");
}

TEST(StoreAddress, UnknownFormsAreRefused) {
    // An address without a known scheme must not be taken for a file name, and a scheme that lacks
    // one letter must not pass for PostgreSQL.
    for (const char* url : {"", "sqlite:", "mysql://x", "file:runner.db", "postgresq://x"})
        EXPECT_THROW(server::openStore(url, 1), server::StoreError) << url;
}

}  // namespace
