// The access log: one JSON line per request, never a password, a token or a body.
#include "ServerTest.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using AccessLogLines = ServerTest;
// Sends six requests, some of them refused, then stops the server and reads its log as JSON lines.
// The log is searched as plain text for secrets first and parsed afterwards, so a leak in any
// field is found. The entries are then checked by position, which relies on the requests being
// sent one after another.
RUN_ON_EVERY_BACKEND(AccessLogLines);

TEST_P(AccessLogLines, OneLinePerRequestWithoutSecrets) {
    TestServer& server = start();
    const std::string password = "Pa55-word-XYZ";
    const Got registered = server.registerAccount("player01", password, "p@example.vn");
    const Got signedIn = server.login("player01", password);
    // The wrong password begins with the right one, so logging even a failed attempt would show up
    // in the search.
    server.login("player01", password + "-wrong");
    server.quest(signedIn.token(), "1", "3");
    server.post("/player/quest?token=" + signedIn.token(), "x=1");
    server.post("/nothing", std::string(20000, 'z'));
    ASSERT_EQ(signedIn.status(), "200");
    const std::string log = server.stopAndReadLog();

    // The short piece of the password also catches a log that cuts or masks only part of it.
    for (const std::string& secret : {password, registered.token(), signedIn.token(), std::string("Pa55")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    std::istringstream lines(log);
    std::string line;
    std::vector<nlohmann::json> entries;
    while (std::getline(lines, line)) entries.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(entries.size(), 6U) << log;
    for (const auto& entry : entries) {
        // The exact count makes an added field fail here, even one that holds none of the secrets
        // searched for.
        EXPECT_EQ(entry.size(), 6U) << entry;
        EXPECT_TRUE(entry["time"].is_string()) << entry;
        EXPECT_EQ(entry["address"], "127.0.0.1");
        EXPECT_TRUE(entry["status"].is_number_integer()) << entry;
        EXPECT_TRUE(entry["duration_ms"].is_number()) << entry;
        EXPECT_GE(entry["duration_ms"].get<double>(), 0.0);
    }
    EXPECT_EQ(entries[0]["path"], "/player/register");
    EXPECT_EQ(entries[0]["status"], 200);
    // The third request, the login with the wrong password.
    EXPECT_EQ(entries[2]["status"], 400);
    EXPECT_EQ(entries[3]["path"], "/player/quest");
    EXPECT_EQ(entries[4]["path"], "/player/quest");  // the query is not logged
    EXPECT_EQ(entries[5]["status"], 413);  // the body limit comes before the routes
    EXPECT_EQ(entries[5]["path"], "/nothing");
    EXPECT_TRUE(entries[0]["time"].get<std::string>().ends_with("Z"));
}

}  // namespace
