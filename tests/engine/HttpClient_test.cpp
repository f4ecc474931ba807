/*
 * Drives the HTTP client against a TLS server in the same process and against bare loopback
 * sockets. The fixture makes a certificate authority, starts a server with it and records what the
 * handler received, so a test can compare both ends of one exchange. Requests come back as
 * transfers that finish while the client is polled, and the response is read after that. The other
 * cases cover failures: a distrusted certificate, an address that is not https, a closed port, a
 * silent peer and a transfer dropped by its owner.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "../NetTestSupport.h"
#include "../TempFolder.h"
#include "../TlsTestServer.h"

namespace {

using engine::net::HttpClient;
using engine::net::HttpFailure;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpSettings;

/// What the server saw of the last request.
struct Seen {
    // The handler writes the fields below on a server thread while the test reads them on its own,
    // so both sides take this lock.
    std::mutex lock;
    std::string method, contentType, body, header;
    int requests = 0;

    void record(const httplib::Request& request) {
        const std::lock_guard guard(lock);
        ++requests;
        method = request.method;
        contentType = request.get_header_value("Content-Type");
        header = request.get_header_value("X-Game");
        body = request.body;
    }
};

// Member order matters: the folder must exist before the PEM files are written into it, and the
// server is built from those files.
struct HttpClientTest : ::testing::Test {
    TempFolder folder;
    test_ca::PemFiles ours = test_ca::make(folder.path(), "ours");
    TlsTestServer server{ours};
    Seen seen;

    HttpClientTest() {
        const auto echo = [this](const httplib::Request& request, httplib::Response& response) {
            seen.record(request);
            response.status = request.path == "/missing" ? 404 : 200;
            response.set_content("answer to " + request.method + ": " + request.body, "text/plain");
        };
        // The pattern matches every path, so the path decides only the status. Routes are set
        // before the server starts to answer.
        server.routes().Get(".*", echo).Post(".*", echo).Put(".*", echo).Delete(".*", echo);
        server.start();
    }

    // Settings whose CA file is the given authority's certificate; passing one that did not sign
    // the server's certificate makes the handshake fail.
    HttpSettings trusting(const test_ca::PemFiles& ca) const {
        HttpSettings settings;
        settings.caFile = ca.caCert.string();
        return settings;
    }
};

TEST_F(HttpClientTest, SendsEachMethodWithItsBodyAndHeadersAndReadsTheAnswer) {
    HttpClient client(trusting(ours));
    const struct {
        HttpMethod method;
        const char* name;
        std::string body;
        std::string type;
    } cases[] = {
        {HttpMethod::Get, "GET", "", "application/json; charset=UTF-8"},
        {HttpMethod::Post, "POST", "{\"a\":1}", "application/json; charset=UTF-8"},
        {HttpMethod::Post, "POST", "username=ab%20c&checksum=1", "application/x-www-form-urlencoded"},
        {HttpMethod::Put, "PUT", "{\"b\":2}", "application/json; charset=UTF-8"},
        {HttpMethod::Delete, "DELETE", "", "application/json; charset=UTF-8"},
    };
    // One client sends all five requests in turn, so a later case also shows that nothing of an
    // earlier method, body or header sticks to it.
    for (const auto& c : cases) {
        HttpRequest request{c.method, server.url() + "/thing", {{"Content-Type", c.type}, {"X-Game", "runner"}}, c.body};
        const auto transfer = client.send(request);
        ASSERT_TRUE(net_test::waitDone(client, transfer)) << c.name;
        EXPECT_EQ(transfer->response().failure, HttpFailure::none) << c.name;
        EXPECT_EQ(transfer->response().status, 200) << c.name;
        EXPECT_EQ(transfer->response().body, std::string("answer to ") + c.name + ": " + c.body) << c.name;
        const std::lock_guard guard(seen.lock);
        EXPECT_EQ(seen.method, c.name);
        EXPECT_EQ(seen.contentType, c.type) << c.name;
        EXPECT_EQ(seen.header, "runner") << c.name;
        EXPECT_EQ(seen.body, c.body) << c.name;
    }
    EXPECT_EQ(client.inFlight(), 0u);
}

// The exchange itself succeeded, so failure stays none and the 404 arrives with its body; callers
// have to check both fields.
TEST_F(HttpClientTest, AnErrorStatusIsAnAnswerNotAFailure) {
    HttpClient client(trusting(ours));
    const auto transfer = client.send({HttpMethod::Get, server.url("localhost") + "/missing", {}, ""});
    ASSERT_TRUE(net_test::waitDone(client, transfer));
    EXPECT_EQ(transfer->response().failure, HttpFailure::none);
    EXPECT_EQ(transfer->response().status, 404);
    EXPECT_EQ(transfer->response().body, "answer to GET: ");
}

TEST_F(HttpClientTest, RefusesACertificateOfAnotherCaAndTheSystemCasDoNotKnowOurs) {
    const test_ca::PemFiles theirs = test_ca::make(folder.path(), "theirs");
    // The first round trusts a different authority and the second keeps the default settings;
    // neither knows the one that signed the server's certificate.
    for (const HttpSettings& settings : {trusting(theirs), HttpSettings{}}) {
        HttpClient client(settings);
        const auto transfer = client.send({HttpMethod::Post, server.url() + "/player/login", {}, "a=b"});
        ASSERT_TRUE(net_test::waitDone(client, transfer));
        EXPECT_EQ(transfer->response().failure, HttpFailure::tlsRefused) << settings.caFile;
        EXPECT_EQ(transfer->response().status, 0);
        EXPECT_EQ(transfer->response().body, "");
    }
    const std::lock_guard guard(seen.lock);
    EXPECT_EQ(seen.requests, 0) << "nothing reached the handler over an unverified connection";
}

TEST_F(HttpClientTest, RefusesAPlainAddressWithoutSendingIt) {
    HttpClient client(trusting(ours));
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(server.port()) + "/x", std::string("ftp://x/y"),
                                   std::string("https://"), std::string("")}) {
        const auto transfer = client.send({HttpMethod::Post, url, {}, "a=b"});
        // Checked without polling first: a refused address is already done when send returns, and
        // it never counts as in flight.
        EXPECT_TRUE(transfer->done()) << url;
        EXPECT_EQ(transfer->response().failure, HttpFailure::refused) << url;
    }
    EXPECT_EQ(client.inFlight(), 0u);
    const std::lock_guard guard(seen.lock);
    EXPECT_EQ(seen.requests, 0);
}

TEST(HttpClientFailures, NoListenerIsCouldNotConnectAndSilenceIsATimeOut) {
    HttpSettings settings;
    settings.connectTimeoutMs = 300;
    settings.totalTimeoutMs = 600;
    HttpClient client(settings);
    int closedPort = 0;
    {
        // The socket is gone at the end of this block, which leaves a port number that nothing
        // should be listening on.
        const net_test::LoopbackSocket bound(false);
        closedPort = bound.port();
    }
    const auto refused = client.send({HttpMethod::Get, "https://127.0.0.1:" + std::to_string(closedPort) + "/", {}, ""});
    ASSERT_TRUE(net_test::waitDone(client, refused));
    EXPECT_EQ(refused->response().failure, HttpFailure::couldNotConnect);

    // Takes the connection and never answers the handshake.
    const net_test::LoopbackSocket silent(true);
    const auto started = std::chrono::steady_clock::now();
    const auto waiting = client.send({HttpMethod::Get, "https://127.0.0.1:" + std::to_string(silent.port()) + "/", {}, ""});
    ASSERT_TRUE(net_test::waitDone(client, waiting));
    EXPECT_EQ(waiting->response().failure, HttpFailure::timedOut);
    // The bound lies below both limits, 300 and 600 ms, so either may end the wait, but an
    // immediate failure reported as a time-out would not pass.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
}

TEST(HttpClientFailures, ATransferNobodyWaitsForIsAbandoned) {
    HttpClient client;
    const net_test::LoopbackSocket silent(true);
    auto transfer = client.send({HttpMethod::Get, "https://127.0.0.1:" + std::to_string(silent.port()) + "/", {}, ""});
    client.poll();
    EXPECT_EQ(client.inFlight(), 1u);
    // This was the test's only handle to the transfer. The next poll has to notice that and drop
    // the request, although the peer never answered.
    transfer.reset();
    client.poll();
    EXPECT_EQ(client.inFlight(), 0u);
}

}  // namespace
