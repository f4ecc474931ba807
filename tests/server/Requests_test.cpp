// Register, login and quest upload over HTTPS, on each back end.
#include "ServerTest.h"

#include <algorithm>

#include "server/InputRules.h"
#include "server/Requests.h"

namespace {

using Accounts = ServerTest;
// Instantiates the suite for the back ends, so the TEST_P bodies below run against each of them
// and must not rely on the behaviour of one database.
RUN_ON_EVERY_BACKEND(Accounts);

// Accepts lower-case digits only, so a token written with 'A' to 'F' fails. An empty string
// passes, because all_of is true for an empty range; the caller therefore also checks the length.
bool isHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](const char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

TEST_P(Accounts, RegisterThenLoginGiveTheSameUidAndFreshTokens) {
    TestServer& server = start();
    const Got registered = server.registerAccount("NgocAnh1", "mật khẩu 1", "ngoc@example.vn");
    EXPECT_EQ(registered.httpStatus, 200);
    EXPECT_EQ(registered.status(), "200");
    EXPECT_EQ(registered.message(), server::messages::registered);
    // 64 hex digits spell 32 bytes. The length is checked apart from the alphabet because isHex
    // accepts text of any length.
    EXPECT_EQ(registered.token().size(), 64U);
    EXPECT_TRUE(isHex(registered.token()));
    EXPECT_EQ(registered.uid().size(), 12U);

    // Names are one account whatever the case of their ASCII letters.
    const Got first = server.login("ngocanh1", "mật khẩu 1");
    // The second login leaves the first one's token in place, and the checks below want the uid to
    // stay equal while the token changes from one sign-in to the next.
    const Got second = server.login("NGOCANH1", "mật khẩu 1");
    EXPECT_EQ(first.status(), "200");
    EXPECT_EQ(first.message(), server::messages::signedIn);
    EXPECT_EQ(first.uid(), registered.uid());
    EXPECT_EQ(second.uid(), registered.uid());
    EXPECT_NE(first.token(), registered.token());
    EXPECT_NE(second.token(), first.token());

    // The user id is not the row number and the password is kept only as an Argon2id string.
    const auto stored = server.store().findAccount("ngocanh1");
    // findAccount is given the folded key, not the name as typed, hence the lower-case spelling.
    // The ASSERT stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->uid, std::to_string(stored->id));
    EXPECT_TRUE(stored->passwordHash.starts_with("$argon2id$")) << stored->passwordHash;
}

// Both failures must read the same, or the answer would tell a caller which names have accounts.
// The unknown name is tried with a password that does belong to another account.
TEST_P(Accounts, WrongPasswordAndUnknownNameGetOneMessage) {
    TestServer& server = start();
    ASSERT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");
    const Got wrongPassword = server.login("player01", "secret02");
    const Got unknownName = server.login("player02", "secret01");
    EXPECT_EQ(wrongPassword.httpStatus, 400);
    EXPECT_EQ(wrongPassword.status(), "400");
    EXPECT_EQ(wrongPassword.message(), server::messages::wrongLogin);
    EXPECT_EQ(unknownName.status(), "400");
    // Compared with the other answer and not with the constant, so the rule under test is the
    // equality itself.
    EXPECT_EQ(unknownName.message(), wrongPassword.message());
    EXPECT_EQ(wrongPassword.token(), "");
    EXPECT_EQ(wrongPassword.uid(), "");
}

// The key folds 'A' to 'Z' only. "PlayerOne" and "playerONE" both become "playerone" and collide,
// while "Đ" and "đ" differ in their UTF-8 bytes and stay apart.
TEST_P(Accounts, NameTakenIsRefusedCaseInsensitivelyForAsciiOnly) {
    TestServer& server = start();
    ASSERT_EQ(server.registerAccount("PlayerOne", "secret01", "a@example.vn").status(), "200");
    const Got again = server.registerAccount("playerONE", "secret02", "b@example.vn");
    EXPECT_EQ(again.status(), "400");
    EXPECT_EQ(again.message(), server::messages::nameTaken);
    // Letters beyond ASCII keep their bytes: these are two accounts.
    EXPECT_EQ(server.registerAccount("Đức Anh 1", "secret01", "c@example.vn").status(), "200");
    EXPECT_EQ(server.registerAccount("đức Anh 1", "secret01", "d@example.vn").status(), "200");
    // The first password still opens the first account.
    EXPECT_EQ(server.login("playerone", "secret01").status(), "200");
    // The refused registration carried secret02; if it had overwritten the stored hash, this login
    // would succeed and the one above would fail.
    EXPECT_EQ(server.login("playerone", "secret02").status(), "400");
}

// Totals are keyed by account, quest and UTC day, not by token: alice uploads 20 through each of
// two tokens and ends with 40 in one row.
TEST_P(Accounts, QuestUploadsAddUpPerAccountQuestAndDay) {
    TestServer& server = start();
    const Got alice = server.registerAccount("alice01", "secret01", "alice@example.vn");
    const Got bob = server.registerAccount("bob0001", "secret01", "bob@example.vn");
    const Got aliceAgain = server.login("alice01", "secret01");
    for (const Got* const upload : {&alice, &aliceAgain}) {
        const Got saved = server.quest(upload->token(), "2", "20");
        EXPECT_EQ(saved.httpStatus, 200);
        EXPECT_EQ(saved.status(), "200");
    }
    // An amount of zero is a valid upload and still creates a row, which the totals below must
    // show as 0 and not as missing.
    EXPECT_EQ(server.quest(alice.token(), "6", "0").status(), "200");
    EXPECT_EQ(server.quest(bob.token(), "1", "1000000").status(), "200");
    // Taken before the clock moves, since it names the day the uploads so far belong to.
    const std::string today = server::Requests::utcDay(server.now());
    // Exactly 24 hours lands on the next UTC day whatever time the test clock started at.
    server.advance(24 * 60 * 60);
    EXPECT_EQ(server.quest(alice.token(), "2", "1").status(), "200");
    const std::string tomorrow = server::Requests::utcDay(server.now());

    std::vector<server::QuestTotal> totals = server.store().questTotals();
    // Returns -1 when no row matches, so a missing row can't be mistaken for a stored total of 0.
    const auto total = [&](const std::string& uid, const int quest, const std::string& day) -> long long {
        for (const auto& t : totals)
            if (t.uid == uid && t.quest == quest && t.day == day) return t.total;
        return -1;
    };
    // Four rows from five uploads: alice's quests 2 and 6 and bob's quest 1 today, and alice's
    // quest 2 tomorrow. Her two uploads of 20 share one row.
    EXPECT_EQ(totals.size(), 4U);
    EXPECT_EQ(total(alice.uid(), 2, today), 40);
    EXPECT_EQ(total(alice.uid(), 6, today), 0);
    EXPECT_EQ(total(alice.uid(), 2, tomorrow), 1);
    EXPECT_EQ(total(bob.uid(), 1, today), 1000000);
}

// Checks both sides of the expiry boundary. The token works at 7,775,999 seconds and is refused at
// 7,776,000, which also shows that using it in its last second does not prolong it.
TEST_P(Accounts, TokensExpireAfterNinetyDaysAndUnknownOnesAreSignedOut) {
    TestServer& server = start();
    const Got signedIn = server.registerAccount("player01", "secret01", "p@example.vn");
    server.advance(90LL * 24 * 60 * 60 - 1);
    EXPECT_EQ(server.quest(signedIn.token(), "1", "5").status(), "200");
    server.advance(1);
    // Every request that carries a token says "401" for one the server does not know (any
    // more), so the game can tell it from a refused upload ("400").
    const std::string request = "0123456789abcdef";
    // An expired token, an unknown one of the right length and alphabet, one that is too short,
    // and an empty one. All must get the same answer, whatever stage of the lookup turns them
    // away.
    for (const std::string& token : {signedIn.token(), std::string(64, 'a'), std::string("abc"), std::string()}) {
        // Covers the quest upload without and with a request id and day, and logout, which also
        // answers 401 for an unknown token instead of quietly succeeding.
        for (const Got& refused : {server.quest(token, "1", "5"), server.upload(token, "1", "5", request, "2027-01-15"),
                                   server.logout(token)}) {
            EXPECT_EQ(refused.httpStatus, 401) << token;
            EXPECT_EQ(refused.status(), "401") << token;
            EXPECT_EQ(refused.message(), server::messages::badToken) << token;
        }
    }
    // A new login gives a token that works again.
    EXPECT_EQ(server.quest(server.login("player01", "secret01").token(), "1", "5").status(), "200");
}

// The names hold quotes, a statement separator, comment dashes, LIKE wildcards, a backslash and a
// PostgreSQL-style parameter. Each must come back as the same account, which holds only if names
// reach the database as values and not as SQL text.
TEST_P(Accounts, SqlMetacharactersInNamesAreStoredLiterally) {
    TestServer& server = start();
    for (const std::string name : {"x'); DROP TABLE accounts;--", "a\" OR \"1\"=\"1", "100%_\\; --", "$1::text"}) {
        const Got registered = server.registerAccount(name, "secret01", "m@example.vn");
        ASSERT_EQ(registered.status(), "200") << name << ": " << registered.message();
        EXPECT_EQ(server.login(name, "secret01").uid(), registered.uid()) << name;
        // The store is searched by key, so the name goes through nameKey first; "DROP TABLE" is
        // kept there in lower case.
        const auto stored = server.store().findAccount(server::nameKey(name));
        ASSERT_TRUE(stored) << name;
        EXPECT_EQ(stored->uid, registered.uid());
    }
    // Still a normal wrong-password answer, so the accounts table is there after all four names
    // were used.
    EXPECT_EQ(server.login("x'); DROP TABLE accounts;--", "secret02").status(), "400");
    // This key is the first name's key with one dash fewer, so only a match on the whole text
    // correctly finds nothing.
    EXPECT_FALSE(server.store().findAccount("x'); drop table accounts;-"));
}

}  // namespace

namespace {

// Accounts, tokens and totals have to live in the database and not in one server's memory: each
// server here accepts a token that the other one issued.
TEST_P(Accounts, TwoServersOnOneDatabaseAnswerAsOne) {
    TestServer& first = start();
    TestServer second(databaseUrl());  // another process would do the same
    const Got registered = first.registerAccount("player01", "secret01", "p@example.vn");
    const Got signedIn = second.login("player01", "secret01");
    EXPECT_EQ(signedIn.uid(), registered.uid());
    EXPECT_EQ(second.quest(registered.token(), "4", "7").status(), "200");
    EXPECT_EQ(first.quest(signedIn.token(), "4", "8").status(), "200");
    EXPECT_EQ(second.registerAccount("PLAYER01", "secret02", "q@example.vn").message(), server::messages::nameTaken);
    const auto totals = first.store().questTotals();
    ASSERT_EQ(totals.size(), 1U);
    // 7 sent through the second server and 8 through the first add up to 15 in a single row, so
    // neither server overwrites the other's total.
    EXPECT_EQ(totals[0].total, 15);
}

}  // namespace

namespace {

// Registers the decomposed spelling first, so the name has to be composed on registration and not
// merely compared in composed form. After that, either spelling must reach the same account.
TEST_P(Accounts, NamesThatLookAlikeAreOneAccountOrRefused) {
    TestServer& server = start();
    const std::string composed = "Ti\u1EBFng Vi\u1EC7t";                // "Tiếng Việt", one code point per letter
    // Here e, circumflex and acute compose to U+1EBF, and e, dot below and circumflex to U+1EC7,
    // giving the same code points as the string above.
    const std::string decomposed = "Tie\u0302\u0301ng Vie\u0323\u0302t";  // the same, with combining marks
    const Got registered = server.registerAccount(decomposed, "secret01", "t@example.vn");
    ASSERT_EQ(registered.status(), "200") << registered.message();
    EXPECT_TRUE(server.store().findAccount(server::nameKey(composed)));  // stored composed
    EXPECT_EQ(server.registerAccount(composed, "secret02", "u@example.vn").message(), server::messages::nameTaken);
    EXPECT_EQ(server.login(composed, "secret01").uid(), registered.uid());
    EXPECT_EQ(server.login(decomposed, "secret01").uid(), registered.uid());
    // Invisible characters and surrounding spaces do not make another name: they are refused.
    for (const std::string& lookAlike : {composed + " ", " " + composed, std::string("Ti\u1EBFng\u200D Vi\u1EC7t"), "\u202E" + composed})
        EXPECT_EQ(server.registerAccount(lookAlike, "secret01", "v@example.vn").message(), server::messages::badName)
            << lookAlike;
}

// Sign-in must also find accounts stored under the older, uncomposed key. Dropping that lookup
// would lock out owners whose names today's rules compose or refuse.
TEST_P(Accounts, AccountsRegisteredBeforeNamesWereComposedStillSignIn) {
    TestServer& server = start();
    const std::string decomposed = "Tie\u0302\u0301ng Vie\u0323\u0302t";
    // As the server kept them before: the name as typed, its key the typed bytes (ASCII lower-cased).
    for (const std::string& name : {decomposed, std::string("player01 "), std::string("play\u200Der01")}) {
        // Hashed at the minimal cost to keep the loop quick. An Argon2id string carries its own
        // parameters, so a login can check it whatever cost new accounts get.
        const std::string hash = server::hashPassword("secret01", server::minimalCost());
        // Written straight to the store, because registration would compose the first name and
        // refuse a trailing space or a zero-width joiner.
        ASSERT_TRUE(server.store().createAccount({.uid = server::newUid(), .name = name, .nameKey = server::uncomposedNameKey(name),
                                                  .passwordHash = hash, .email = "o@example.vn", .createdAt = 1}));
        const Got signedIn = server.login(name, "secret01");
        EXPECT_EQ(signedIn.status(), "200") << name;
        EXPECT_EQ(server.quest(signedIn.token(), "1", "1").status(), "200") << name;
        // Only the status is checked, as the reasons may differ. The decomposed name is valid in
        // itself, so its refusal depends on the old key being looked up too; otherwise it would
        // become a second account.
        EXPECT_EQ(server.registerAccount(name, "secret02", "p@example.vn").status(), "400") << name;
    }
}

}  // namespace
