/*
 * Checks the server's text rules, its secrets and its command line through free functions that
 * take strings and hand back plain values or optionals. The input tests go through tables of
 * accepted and refused text, the secrets test checks sizes and round trips, and the command-line
 * tests parse argument lists and read the fields that result. The tests share no variables, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include "server/CommandLine.h"
#include "server/InputRules.h"
#include "server/Secrets.h"

namespace {

// Each text is put to all three rules, so a row also shows where they differ: a name stops at 32
// characters and refuses control and invisible characters that a password may hold.
TEST(InputRules, NamesPasswordsAndEmails) {
    struct Case {
        std::string text;
        bool name, password, email;
    };
    // Many lengths sit on an edge: 123456 has the six characters that names and passwords need,
    // abcde one too few. Names are measured once composed, so 7 code points that compose to 5 fail
    // as a name yet pass as a password.
    const Case cases[] = {
        {"123456", true, true, false},
        {"abcde", false, false, false},
        {"Ngọc Ánh", true, true, false},
        {std::string(32, 'x'), true, true, false},
        {std::string(33, 'x'), false, true, false},
        {std::string(16, '\xC3') , false, false, false},  // not UTF-8
        {"player\x7F", false, true, false},
        {"player\xC2\x85", false, true, false},  // U+0085, a C1 control
        {"a\u0301e\u0301cdef", true, true, false},  // 8 code points, 6 once composed
        {"a\u0301e\u0301cde", false, true, false},  // 7 code points, 5 once composed
        {"Ngọc  Ánh", true, true, false},          // spaces inside are the player's own
        {"player\u200C1", false, true, false},     // zero-width non-joiner
        {"player\u20661", false, true, false},     // a bidi isolate
        {"player\u30001", false, true, false},     // an ideographic space
        {"player\U000E0001", false, true, false},  // a language tag
        {"a@b.vn", true, true, true},
        {"@bcdef", true, true, false},
        {"abcde@", true, true, false},
        {"a@b@cd.vn", true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::validName(c.text), c.name) << c.text;
        EXPECT_EQ(server::validPassword(c.text), c.password) << c.text;
        EXPECT_EQ(server::validEmail(c.text), c.email) << c.text;
    }
    // Passwords have an upper bound too: 33 characters pass above, 129 do not.
    EXPECT_FALSE(server::validPassword(std::string(129, 'p')));
}

TEST(InputRules, NameKeysComposeAndFoldAsciiOnly) {
    EXPECT_EQ(server::nameKey("PlayerONE"), "playerone");
    EXPECT_EQ(server::nameKey("ĐỨC Anh"), "ĐỨc anh");  // Đ and Ứ keep their bytes
    // The order matters: E and its two marks first become the capital U+1EBE, which is not ASCII
    // and so stays a capital. Folding first would give e, which composes to the small letter
    // U+1EBF, another key.
    EXPECT_EQ(server::nameKey("TIE\u0302\u0301NG"), "ti\u1EBEng");  // composed, then ASCII folded
    // Left uncomposed, the E is still plain ASCII and is folded, so the same name gets a different
    // key here.
    EXPECT_EQ(server::uncomposedNameKey("TIE\u0302\u0301NG"), "tie\u0302\u0301ng");
    EXPECT_EQ(server::composed("e\u0301"), "\u00E9");
    // A lead byte with nothing after it is not UTF-8, so the result is empty rather than a
    // repaired string.
    EXPECT_EQ(server::composed("\xC3"), std::nullopt);
}

TEST(InputRules, DecimalsAreDigitsOnlyWithinBounds) {
    EXPECT_EQ(server::decimalIn("6", 1, 6), 6);
    // Leading zeros are allowed; the value is held to the bounds, not the number of digits.
    EXPECT_EQ(server::decimalIn("007", 1, 7), 7);
    // 0 and 7 fall just outside 1 to 6, and 9999999999 is also more than a 32-bit int can hold, so
    // it must be refused and not wrapped into range.
    for (const char* text : {"", "0", "7", "-1", "+1", " 1", "1 ", "1e1", "0x1", "9999999999"})
        EXPECT_FALSE(server::decimalIn(text, 1, 6)) << text;
}

TEST(Secrets, TokensUidsAndHashes) {
    const std::string token = server::newToken();
    EXPECT_EQ(token.size(), 64U);
    EXPECT_NE(token, server::newToken());
    // The same token hashes to the same text each time, so a token can be matched by its hash
    // alone.
    EXPECT_EQ(server::tokenHash(token), server::tokenHash(token));
    EXPECT_NE(server::tokenHash(token), token);
    EXPECT_EQ(server::newUid().size(), 12U);
    // The lowest cost keeps the test quick. The hash text carries its own parameters, which is why
    // verifyPassword takes no cost.
    const std::string hash = server::hashPassword("secret01", server::minimalCost());
    EXPECT_TRUE(hash.starts_with("$argon2id$"));
    EXPECT_TRUE(server::verifyPassword(hash, "secret01"));
    EXPECT_FALSE(server::verifyPassword(hash, "secret02"));
    // A stored text that is no hash counts as a mismatch and does not throw.
    EXPECT_FALSE(server::verifyPassword("not a hash", "secret01"));
}

TEST(ServerCommandLine, ReadsInitHelpAndVersion) {
    using Command = server::CommandLine::Command;
    const struct {
        std::vector<std::string> arguments;
        Command command;
        const char* folder;
        bool ifMissing;
    } cases[] = {
        {{"init", "certs"}, Command::init, "certs", false},
        {{"init", "--if-missing", "/var/lib/x/tls"}, Command::init, "/var/lib/x/tls", true},
        {{"--help"}, Command::help, "", false},
        {{"-h"}, Command::help, "", false},
        {{"--version"}, Command::version, "", false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto line = server::parseCommandLine(c.arguments, error);
        // Ends the test on a refused line, since the checks below dereference the result.
        ASSERT_TRUE(line) << c.arguments[0] << ": " << error;
        EXPECT_EQ(line->command, c.command) << c.arguments[0];
        EXPECT_EQ(line->folder, std::filesystem::path(c.folder)) << c.arguments[0];
        EXPECT_EQ(line->ifMissing, c.ifMissing) << c.arguments[0];
    }
}

TEST(ServerCommandLine, ServeDefaultsAndErrors) {
    std::string error;
    const auto serve = server::parseCommandLine({"serve", "--tls", "certs", "--listen", "[::1]:9000"}, error);
    ASSERT_TRUE(serve) << error;
    // Without --db the database goes into the folder given to --tls.
    EXPECT_EQ(serve->database, "sqlite:certs/runner.db");
    // The brackets only keep the address's colons apart from the port; they are not part of the
    // host.
    EXPECT_EQ(serve->listen.host, "::1");
    EXPECT_EQ(serve->listen.port, 9000);
    EXPECT_EQ(serve->listen.tls.key, std::filesystem::path("certs/server-key.pem"));
    EXPECT_EQ(serve->limits.questUploadsPerToken, 60);
    const auto raised = server::parseCommandLine(
        {"serve", "--tls", "certs", "--quest-uploads-per-token", "100000", "--registrations-per-address", "7"}, error);
    ASSERT_TRUE(raised) << error;
    EXPECT_EQ(raised->limits.questUploadsPerToken, 100000);
    EXPECT_EQ(raised->limits.registrationsPerAddress, 7);
    // Back to the first line parsed: the verifier is on unless --no-verifier turns it off.
    EXPECT_TRUE(serve->verifier);
    EXPECT_TRUE(serve->runner.empty());
    const auto playing = server::parseCommandLine(
        {"serve", "--tls", "certs", "--no-verifier", "--runner", "/opt/runner", "--runs-per-account", "3"}, error);
    ASSERT_TRUE(playing) << error;
    EXPECT_FALSE(playing->verifier);
    EXPECT_EQ(playing->runner, std::filesystem::path("/opt/runner"));
    EXPECT_EQ(playing->limits.runsPerAccount, 3);
    const auto verify = server::parseCommandLine({"verify", "--db", "postgresql://q", "--runner", "/opt/runner"}, error);
    ASSERT_TRUE(verify) << error;
    EXPECT_EQ(verify->command, server::CommandLine::Command::verify);
    EXPECT_EQ(verify->database, "postgresql://q");
    EXPECT_EQ(verify->runner, std::filesystem::path("/opt/runner"));
    // The three flags differ only in the action they set; the name comes through with its space
    // and accents unchanged.
    for (const auto& [flag, action] : {std::pair{"--end-sessions", server::AccountAction::endSessions},
                                       std::pair{"--ban", server::AccountAction::ban},
                                       std::pair{"--delete", server::AccountAction::remove}}) {
        const auto account = server::parseCommandLine({"account", "Ngọc Anh", flag, "--db", "sqlite:a.db"}, error);
        ASSERT_TRUE(account) << error;
        EXPECT_EQ(account->command, server::CommandLine::Command::account);
        EXPECT_EQ(account->accountName, "Ngọc Anh");
        EXPECT_EQ(account->accountAction, action);
        EXPECT_EQ(account->database, "sqlite:a.db");
    }
    // Among the reasons for refusal: a missing value, an option that belongs to another command, a
    // port above 65535, zero threads, no action or two actions for account, --if-missing after the
    // folder, and help or version combined with anything else.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {}, {"serve"}, {"serve", "--tls"}, {"serve", "--tls", "d", "--listen", "nohost"},
             {"serve", "--tls", "d", "--listen", "h:70000"}, {"stats"}, {"init"}, {"launch"},
             {"serve", "--tls", "d", "--threads", "0"}, {"stats", "--db", "x", "--tls", "d"},
             {"init", "--if-missing"}, {"init", "a", "b"}, {"init", "--if-missing", "a", "b"}, {"init", "a", "--if-missing"},
             {"--help", "serve"}, {"--version", "x"}, {"serve", "--help"},
             {"account"}, {"account", "--ban", "--db", "x"}, {"account", "p", "--ban"}, {"account", "p", "--db", "x"},
             {"account", "p", "--db", "x", "--ban", "--delete"}, {"account", "p", "--db"},
             {"account", "p", "--db", "x", "--ban", "--tls", "d"}, {"verify"}, {"verify", "--runner", "r"},
             {"verify", "--db", "x", "--no-verifier"}, {"verify", "--db", "x", "--tls", "d"}, {"stats", "--db", "x", "--runner", "r"}}) {
        // Emptied first, so each refusal has to write its own message and cannot pass on the one
        // before.
        error.clear();
        EXPECT_FALSE(server::parseCommandLine(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
