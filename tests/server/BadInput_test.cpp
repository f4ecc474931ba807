// Every malformed or refused request gets a "400" with a Vietnamese message and changes nothing.
#include "ServerTest.h"

#include "protocol/Form.h"

namespace {

using BadInput = ServerTest;
// Posts a table of faulty requests to a running server and compares the HTTP status, the status in
// the JSON answer and the message of each. One account is registered first, so that logins and
// quest uploads fail for the fault in the row and not for a missing account or session. After the
// table the store is searched for traces, and only then are a good login and a good upload made,
// since that upload adds a total. A second test covers paths the server does not know.
RUN_ON_EVERY_BACKEND(BadInput);

// The checksum field with the value the server accepts. The rows about a wrong checksum write the
// field out themselves, for instance with the last digit raised by one.
constexpr const char* sum = "checksum=482915736";

// The HTTP status is kept apart from the status inside the JSON answer because the two can differ:
// a body over the limit gets 413 in HTTP but still "400" in the JSON.
struct BadCase {
    const char* what;
    const char* path;
    std::string body;
    int httpStatus;
    std::string_view message;
};

/// A quest upload of the game's form with the given id and day.
std::string upload(const std::string& token, const std::string& request, const std::string& day) {
    // Token, quest id, value and checksum are all good, so only the request id or the day can
    // cause the refusal. Both are expected to give the general badRequest message, not the one for
    // a bad quest.
    return protocol::encodeForm({{"token", token}, {"id", "1"}, {"value", "1"}, {"checksum", "482915736"},
                                 {"request", request}, {"day", day}});
}

std::string registration(const std::string& name, const std::string& password = "secret01",
                         const std::string& email = "a@example.vn") {
    // The defaults are valid, so a row changes just the field it is about. Encoding the form
    // carries control characters and broken UTF-8 through to the name and password checks; without
    // it they could already fail as a malformed body.
    return protocol::encodeForm({{"username", name}, {"password", password}, {"email", email}, {"checksum", "482915736"}});
}

TEST_P(BadInput, EveryBadRequestIsRefusedWithAMessageAndStoresNothing) {
    TestServer& server = start();
    const Got owner = server.registerAccount("owner01", "secret01", "o@example.vn");
    // Without this account the rows below would fail for the wrong reason, so the test stops here.
    ASSERT_EQ(owner.status(), "200");
    const std::string token = owner.token();
    using namespace server::messages;
    // Each row should have a single fault, because the message depends on which check fails. A
    // missing checksum field is a malformed form and gives badRequest, while an empty one gives
    // wrongChecksum. Limits are tried one step outside: names of 5 and 33 characters, passwords of
    // 5 and 129, quest ids 0 and 7, a value of 1000001, request ids of 15 and 65. The name with a
    // NUL passes its length of 9, or the string would end after "play". The last row is 9 + 8192 =
    // 8201 bytes, just above 8 KiB.
    const BadCase cases[] = {
        {"login, field missing", "/player/login", std::string("username=owner01&") + sum, 400, badRequest},
        {"login, extra field", "/player/login", std::string("username=owner01&password=secret01&email=a%40b.cd&") + sum, 400, badRequest},
        {"login, repeated field", "/player/login", std::string("username=owner01&username=owner01&password=secret01&") + sum, 400, badRequest},
        {"login, wrong checksum", "/player/login", "username=owner01&password=secret01&checksum=482915737", 400, wrongChecksum},
        {"login, no checksum value", "/player/login", "username=owner01&password=secret01&checksum=", 400, wrongChecksum},
        {"login, bad percent-encoding", "/player/login", std::string("username=owner%G1&password=secret01&") + sum, 400, badRequest},
        {"login, cut percent-encoding", "/player/login", std::string("password=secret01&") + sum + "&username=owner0%3", 400, badRequest},
        {"login, empty pair", "/player/login", std::string("username=owner01&&password=secret01&") + sum, 400, badRequest},
        {"login, empty body", "/player/login", "", 400, badRequest},
        {"login, not a form", "/player/login", R"({"username":"owner01"})", 400, badRequest},
        {"register, field missing", "/player/register", std::string("username=player02&password=secret01&") + sum, 400, badRequest},
        {"register, wrong checksum", "/player/register", "username=player02&password=secret01&email=a%40b.cd&checksum=123456789", 400, wrongChecksum},
        {"register, invalid UTF-8 name", "/player/register", registration("play\xFF\xFEr02"), 400, badName},
        {"register, overlong UTF-8 form", "/player/register", registration("player\xC0\xAF"), 400, badName},
        {"register, name of 33 characters", "/player/register", registration(std::string(33, 'n')), 400, badName},
        {"register, name of 5 characters", "/player/register", registration("abcde"), 400, badName},
        {"register, control character in name", "/player/register", registration("play\ter02"), 400, badName},
        {"register, NUL in name", "/player/register", registration(std::string("play\0er02", 9)), 400, badName},
        {"register, trailing space", "/player/register", registration("player02 "), 400, badName},
        {"register, leading space", "/player/register", registration(" player02"), 400, badName},
        {"register, zero-width joiner", "/player/register", registration("play\u200Der02"), 400, badName},
        {"register, zero-width space", "/player/register", registration("player\u200B02"), 400, badName},
        {"register, right-to-left override", "/player/register", registration("player\u202E20"), 400, badName},
        {"register, byte order mark", "/player/register", registration("\uFEFFplayer02"), 400, badName},
        {"register, no-break space", "/player/register", registration("player\u00A002"), 400, badName},
        {"register, soft hyphen", "/player/register", registration("play\u00ADer02"), 400, badName},
        {"register, line separator", "/player/register", registration("player\u202802"), 400, badName},
        {"register, private use", "/player/register", registration("player\uE00002"), 400, badName},
        {"register, short password", "/player/register", registration("player02", "12345"), 400, badPassword},
        {"register, invalid UTF-8 password", "/player/register", registration("player02", "secret\xFF"), 400, badPassword},
        {"register, password of 129 characters", "/player/register", registration("player02", std::string(129, 'p')), 400, badPassword},
        {"register, e-mail without @", "/player/register", registration("player02", "secret01", "example.vn"), 400, badEmail},
        {"register, e-mail with a space", "/player/register", registration("player02", "secret01", "a b@example.vn"), 400, badEmail},
        {"quest, id 0", "/player/quest", "token=" + token + "&id=0&value=1&" + sum, 400, badQuest},
        {"quest, id 7", "/player/quest", "token=" + token + "&id=7&value=1&" + sum, 400, badQuest},
        {"quest, negative value", "/player/quest", "token=" + token + "&id=1&value=-1&" + sum, 400, badQuest},
        {"quest, value over the cap", "/player/quest", "token=" + token + "&id=1&value=1000001&" + sum, 400, badQuest},
        {"quest, value not decimal", "/player/quest", "token=" + token + "&id=1&value=1e3&" + sum, 400, badQuest},
        {"quest, value with a sign", "/player/quest", "token=" + token + "&id=%2B1&value=1&" + sum, 400, badQuest},
        {"quest, repeated value", "/player/quest", "token=" + token + "&id=1&value=1&value=2&" + sum, 400, badRequest},
        {"quest, wrong checksum", "/player/quest", "token=" + token + "&id=1&value=1&checksum=000000000", 400, wrongChecksum},
        {"upload, id of 15 characters", "/player/quest", upload(token, std::string(15, 'r'), "2027-01-15"), 400, badRequest},
        {"upload, id of 65 characters", "/player/quest", upload(token, std::string(65, 'r'), "2027-01-15"), 400, badRequest},
        {"upload, id with a dot", "/player/quest", upload(token, "0123456789abcde.", "2027-01-15"), 400, badRequest},
        {"upload, id with a space", "/player/quest", upload(token, "0123456789 abcdef", "2027-01-15"), 400, badRequest},
        {"upload, empty id", "/player/quest", upload(token, "", "2027-01-15"), 400, badRequest},
        {"upload, day without leading zeros", "/player/quest", upload(token, "0123456789abcdef", "2027-1-15"), 400, badRequest},
        {"upload, 29 February of 2027", "/player/quest", upload(token, "0123456789abcdef", "2027-02-29"), 400, badRequest},
        {"upload, month 13", "/player/quest", upload(token, "0123456789abcdef", "2027-13-01"), 400, badRequest},
        {"upload, day 0", "/player/quest", upload(token, "0123456789abcdef", "2027-01-00"), 400, badRequest},
        {"upload, two-digit year", "/player/quest", upload(token, "0123456789abcdef", "27-01-15"), 400, badRequest},
        {"upload, day with a time", "/player/quest", upload(token, "0123456789abcdef", "2027-01-15T00:00"), 400, badRequest},
        {"upload, day with slashes", "/player/quest", upload(token, "0123456789abcdef", "2027/01/15"), 400, badRequest},
        {"upload, empty day", "/player/quest", upload(token, "0123456789abcdef", ""), 400, badRequest},
        {"upload, bad quest with an id", "/player/quest",
         protocol::encodeForm({{"token", token}, {"id", "9"}, {"value", "1"}, {"checksum", "482915736"},
                               {"request", "0123456789abcdef"}, {"day", "2027-01-15"}}), 400, badQuest},
        {"logout, wrong checksum", "/player/logout", "token=" + token + "&checksum=000000000", 400, wrongChecksum},
        {"logout, extra field", "/player/logout", "token=" + token + "&id=1&" + sum, 400, badRequest},
        {"a body of 1 MB", "/player/register", registration("player02", std::string(1 << 20, 'p')), 413, tooLarge},
        {"a body just over 8 KiB", "/player/login", std::string("username=") + std::string(8 * 1024, 'u'), 413, tooLarge},
    };
    // The checks are EXPECT and not ASSERT, so one failing row does not hide the ones after it.
    for (const BadCase& c : cases) {
        const Got got = server.post(c.path, c.body);
        EXPECT_EQ(got.httpStatus, c.httpStatus) << c.what;
        // Expected in every row, also in those whose HTTP status is 413.
        EXPECT_EQ(got.status(), "400") << c.what;
        EXPECT_EQ(got.message(), c.message) << c.what;
        // A refusal must not hand out a session, least of all a refused login or registration.
        EXPECT_EQ(got.token(), "") << c.what;
    }
    // player02 is the name in the registrations that fail on password, e-mail, checksum or size,
    // so finding it would mean that an account was stored before all the checks were done.
    EXPECT_FALSE(server.store().findAccount("player02"));
    // Has to come before the good upload at the end, which creates a total of its own.
    EXPECT_TRUE(server.store().questTotals().empty());
    // The account the refused requests named still works, and so does its session.
    EXPECT_EQ(server.login("owner01", "secret01").status(), "200");
    // Uses the token from the registration, so none of the refused requests, the two faulty
    // logouts among them, may have ended that session.
    EXPECT_EQ(server.quest(token, "1", "1").status(), "200");
}

// A path must match exactly: a trailing slash or a missing last part makes it unknown. A query
// string does not count as part of the path, so that request reaches the login handler and fails
// there on its form.
TEST_P(BadInput, UnknownPathsAndMethodsGetAJson404) {
    TestServer& server = start();
    for (const char* path : {"/", "/player", "/player/login/", "/player/delete", "/player/login?x=1"}) {
        const Got got = server.post(path, "a=b");
        // Compared as a string_view because comparing the two char pointers would compare
        // addresses.
        if (std::string_view(path) == "/player/login?x=1") {
            EXPECT_EQ(got.status(), "400") << path;  // the path is known; the form is not
            continue;
        }
        // Here the HTTP status and the status in the JSON agree, unlike with a body over the
        // limit.
        EXPECT_EQ(got.httpStatus, 404) << path;
        EXPECT_EQ(got.status(), "404") << path;
        EXPECT_EQ(got.message(), server::messages::notFound) << path;
    }
}

}  // namespace
