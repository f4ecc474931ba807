// The addresses an operator uses: process up, database reachable, the counters; and the
// method a path does not take gets a 405 naming the one it does.
#include <httplib.h>

#include "ServerTest.h"

namespace {

using Operations = ServerTest;
RUN_ON_EVERY_BACKEND(Operations);

// The parts of one HTTP answer the test compares; httpStatus stays 0 when no answer came.
struct Asked {
    int httpStatus = 0;
    std::string body;
    std::string allow;
};

// Opens a new TLS connection for each call and checks the server's certificate against the test
// CA, so a failed handshake shows up as no answer. A method other than GET is sent as a POST with
// a small form.
Asked ask(const TestServer& server, const std::string& method, const std::string& path) {
    httplib::SSLClient client("127.0.0.1", server.port());
    client.set_ca_cert_path(server.caFile().c_str());
    client.enable_server_certificate_verification(true);
    const httplib::Result result =
        method == "GET" ? client.Get(path.c_str()) : client.Post(path.c_str(), "a=b", "application/x-www-form-urlencoded");
    // The 0 left in httpStatus matches no expected status, so the caller's check fails instead of
    // a missing result being read.
    if (!result) return {};
    return {.httpStatus = result->status, .body = result->body, .allow = result->get_header_value("Allow")};
}

TEST_P(Operations, HealthReadinessMetricsAndWrongMethodsAnswerAsAnOperatorExpects) {
    TestServer& server = start();
    struct Case {
        const char* method;
        const char* path;
        int httpStatus;
        const char* allow;
    };
    // A query does not change which path is matched. A known path asked with the wrong method
    // names the right one in Allow, while an unknown path gets a 404 under either method.
    const Case cases[] = {
        {"GET", "/healthz", 200, ""},
        {"GET", "/readyz", 200, ""},
        {"GET", "/healthz?probe=1", 200, ""},
        {"POST", "/healthz", 405, "GET"},
        {"GET", "/player/login", 405, "POST"},
        {"GET", "/player/register", 405, "POST"},
        {"GET", "/player/quest", 405, "POST"},
        {"GET", "/player/unknown", 404, ""},
        {"POST", "/player/unknown", 404, ""},
        {"GET", "/", 404, ""},
    };
    for (const Case& c : cases) {
        const Asked got = ask(server, c.method, c.path);
        EXPECT_EQ(got.httpStatus, c.httpStatus) << c.method << " " << c.path;
        EXPECT_EQ(got.allow, c.allow) << c.method << " " << c.path;
        const std::optional<protocol::Answer> answer = protocol::readAnswer(got.body);
        // Refusals carry the same body format as good answers, with the HTTP status repeated
        // inside.
        ASSERT_TRUE(answer) << c.method << " " << c.path << ": " << got.body;
        EXPECT_EQ(answer->status, std::to_string(c.httpStatus)) << c.method << " " << c.path;
    }
    ASSERT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");

    const Asked metrics = ask(server, "GET", "/metrics");
    ASSERT_EQ(metrics.httpStatus, 200);
    // These counts are exact, so a request added above changes them: ten cases and one
    // registration make 11, with the metrics request itself not yet among them. The two healthz
    // hits include the one with a query, and the three requests for unknown paths share the label
    // "other". The line ends keep a 1 from matching 10 or 11.
    for (const char* line : {"runner_requests_total{path=\"/player/register\",status=\"200\"} 1\n",
                             "runner_requests_total{path=\"/player/login\",status=\"405\"} 1\n",
                             "runner_requests_total{path=\"/healthz\",status=\"200\"} 2\n",
                             "runner_requests_total{path=\"other\",status=\"404\"} 3\n",
                             "runner_request_duration_seconds_bucket{le=\"+Inf\"} 11\n",
                             "runner_request_duration_seconds_count 11\n", "# TYPE runner_open_connections gauge\n",
                             "runner_database_errors_total 0\n", "# TYPE runner_request_duration_seconds histogram\n"})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "in:\n" << metrics.body;
}

}  // namespace
