// Sessions end: by signing out, past the live limit per account, and by the account command.
#include "ServerTest.h"

#include <algorithm>
#include <sstream>

#include "server/AccountCommand.h"
#include "server/InputRules.h"

namespace {

using Sessions = ServerTest;
// Sessions is only an alias, so these tests use the ServerTest fixture as it is: SetUp makes the
// database, and a test must call start() before it can use a server.
RUN_ON_EVERY_BACKEND(Sessions);

TEST_P(Sessions, SigningOutEndsThatTokenOnly) {
    TestServer& server = start();
    // Registering signs in as well, so the account has two live tokens after the login on the next
    // line.
    const Got phone = server.registerAccount("player01", "secret01", "p@example.vn");
    const Got tablet = server.login("player01", "secret01");
    const Got out = server.logout(phone.token());
    EXPECT_EQ(out.httpStatus, 200);
    EXPECT_EQ(out.status(), "200");
    EXPECT_EQ(out.message(), server::messages::signedOut);
    // A quest upload serves as the probe for whether a token is live: "401" means that its session
    // has ended.
    EXPECT_EQ(server.quest(phone.token(), "1", "1").status(), "401");
    // Signing out is not repeatable: the second try with the same token is answered like an
    // unknown one.
    EXPECT_EQ(server.logout(phone.token()).status(), "401");
    EXPECT_EQ(server.quest(tablet.token(), "1", "1").status(), "200");
}

TEST_P(Sessions, ASignInPastTheLiveLimitEndsTheOldestSession) {
    TestServer& server = start();
    std::vector<std::string> tokens{server.registerAccount("player01", "secret01", "p@example.vn").token()};
    for (int i = 0; i < 11; ++i) {
        tokens.push_back(server.login("player01", "secret01").token());
        // Moves the clock after i = 0, 4 and 8, so several sign-ins share a second. The
        // registration and the first login fall in the first second, and they are the two that
        // must end.
        if (i % 4 == 0) server.advance(1);
    }
    // Registered after the limit was passed, to show that one account's sign-ins do not use up the
    // room of another.
    const Got other = server.registerAccount("player02", "secret01", "q@example.vn");
    // Twelve sign-ins, ten live: the first two ended.
    for (std::size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(server.quest(tokens[i], "1", "1").status(), i < 2 ? "401" : "200") << i;
    EXPECT_EQ(server.quest(other.token(), "1", "1").status(), "200");
}

TEST_P(Sessions, TheAccountCommandEndsSessionsBansAndDeletes) {
    using enum server::AccountAction;
    struct Case {
        server::AccountAction action;
        const char* said;
        bool signsInAgain;
        bool keepsTotals;
        bool nameFree;
    };
    // The two sessions in the first text are the registration and the login made for each case
    // below. A ban keeps both the totals and the name; only deletion gives them up.
    const Case cases[] = {
        {endSessions, "ended 2 session(s) of ", true, true, false},
        {ban, "banned ", false, true, false},
        {remove, "deleted ", false, false, true},
    };
    TestServer& server = start();
    const Got bystander = server.registerAccount("bystander", "secret01", "q@example.vn");
    int index = 0;
    for (const Case& c : cases) {
        // Gives Player01, Player02 and Player03, a new account for each action, because all cases
        // share one server and one database.
        const std::string name = "Player0" + std::to_string(++index);
        const Got first = server.registerAccount(name, "secret01", "p@example.vn");
        const Got second = server.login(name, "secret01");
        // Leaves a total of 7 on quest 2, so that there is something for the action to keep or
        // remove.
        ASSERT_EQ(server.quest(first.token(), "2", "7").status(), "200");
        std::ostringstream said;
        // The first account is named to the command in capitals, so the command has to find it by
        // its name key and not by the spelling it was registered with.
        EXPECT_EQ(server::runAccountCommand(server.store(), server::nameKey(name) == "player01" ? "PLAYER01" : name, c.action,
                                            said),
                  0);
        EXPECT_TRUE(said.str().starts_with(std::string(c.said) + first.uid())) << said.str();
        for (const Got* const session : {&first, &second})
            EXPECT_EQ(server.quest(session->token(), "2", "1").status(), "401") << c.said;
        const Got again = server.login(name, "secret01");
        EXPECT_EQ(again.status(), c.signsInAgain ? "200" : "400") << c.said;
        // A banned and a deleted account both answer "400", so the message is checked to tell the
        // ban apart.
        if (c.action == ban) {
            EXPECT_EQ(again.message(), server::messages::banned);
        }
        const auto totals = server.store().questTotals();
        EXPECT_EQ(std::count_if(totals.begin(), totals.end(), [&](const auto& t) { return t.uid == first.uid(); }),
                  c.keepsTotals ? 1 : 0)
            << c.said;
        // Comes after the login check because, for a deleted account, it creates a new account
        // under the same name.
        EXPECT_EQ(server.registerAccount(name, "secret02", "r@example.vn").status(), c.nameFree ? "200" : "400") << c.said;
        EXPECT_EQ(server.quest(bystander.token(), "1", "1").status(), "200") << c.said;
    }
    std::ostringstream missing;
    // An unknown name gives exit code 1, and the output has to repeat the name that was not found.
    EXPECT_EQ(server::runAccountCommand(server.store(), "nobody01", endSessions, missing), 1);
    EXPECT_NE(missing.str().find("nobody01"), std::string::npos);
}

}  // namespace
