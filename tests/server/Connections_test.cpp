// Clients that hold connections without finishing a request: they must not keep anyone else
// out, a request must arrive within its deadline, and one address holds a bounded number of
// connections (a trusted balancer excepted).
#include <httplib.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServerTest.h"
#include "protocol/Form.h"

namespace {

using Connections = ServerTest;
RUN_ON_EVERY_BACKEND(Connections);

using namespace std::chrono_literals;

/// Connections from `address`: TCP only (nothing sent, not even a TLS hello) or with TLS done.
std::vector<std::unique_ptr<RawConnection>> openFrom(const std::string& address, const int port, const int count,
                                                     const bool tls) {
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) connections.push_back(std::make_unique<RawConnection>(address, port, tls));
    return connections;
}

/// One request on a fresh connection that gives up after 15 s without an answer.
Got postWaitingAtMost15s(const TestServer& server, const std::string& path, const std::string& body) {
    httplib::SSLClient client("127.0.0.1", server.port());
    client.set_ca_cert_path(server.caFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(15);
    client.set_read_timeout(15);
    const httplib::Result result = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    if (!result) return {};
    return {.httpStatus = result->status, .answer = protocol::readAnswer(result->body)};
}

TEST_P(Connections, SlowClientsHoldingConnectionsDoNotKeepAPlayerFromSigningInAndUploading) {
    TestServer& server = start();
    ASSERT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");

    // Far more connections than the server has threads: half never start TLS, half send a
    // request head one byte at a time and never finish it.
    std::vector<std::unique_ptr<RawConnection>> silent, trickling;
    for (const char* address : {"127.0.0.2", "127.0.0.3"})
        for (auto& connection : openFrom(address, server.port(), 24, false)) silent.push_back(std::move(connection));
    for (const char* address : {"127.0.0.4", "127.0.0.5"})
        for (auto& connection : openFrom(address, server.port(), 24, true)) trickling.push_back(std::move(connection));
    for (const auto& connection : trickling) ASSERT_TRUE(connection->open());
    std::atomic<bool> done = false;
    std::atomic<int> cut = 0;
    std::thread trickle([&] {
        const std::string head = "POST /player/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 60\r\n";
        for (std::size_t at = 0; !done && at < head.size(); ++at) {
            for (const auto& connection : trickling)
                if (!connection->send(head.substr(at, 1))) ++cut;
            std::this_thread::sleep_for(100ms);
        }
    });

    const Got login = postWaitingAtMost15s(
        server, "/player/login", protocol::encodeForm({{"username", "player01"}, {"password", "secret01"}, {"checksum", TestServer::checksum}}));
    const Got upload = login.token().empty() ? Got{}
                                             : postWaitingAtMost15s(server, "/player/quest",
                                                                    protocol::encodeForm({{"token", login.token()}, {"id", "2"},
                                                                                          {"value", "5"}, {"checksum", TestServer::checksum}}));
    // The slow clients were still connected while the player was served.
    int silentClosed = 0;
    for (const auto& connection : silent) silentClosed += connection->closedWithin(0ms) ? 1 : 0;
    done = true;
    trickle.join();

    EXPECT_EQ(login.status(), "200");
    EXPECT_EQ(upload.status(), "200");
    EXPECT_EQ(silentClosed, 0);
    EXPECT_EQ(cut, 0);
    const std::vector<server::QuestTotal> totals = server.store().questTotals();
    ASSERT_EQ(totals.size(), 1U);
    EXPECT_EQ(totals[0].total, 5);
}

TEST_P(Connections, AnUnfinishedRequestOrAStalledHandshakeIsClosedAtTheDeadline) {
    TestServer& server = start(TestServer::generousLimits(), {.perAddress = 64, .trustedProxies = {}, .requestDeadline = 1s});
    RawConnection stalledHandshake("127.0.0.2", server.port(), false);
    RawConnection halfHead("127.0.0.3", server.port(), true);
    ASSERT_TRUE(halfHead.open());
    // A head sent a byte at a time, each well within any per-read timeout, never ends.
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        while (!done && halfHead.send("X")) std::this_thread::sleep_for(100ms);
    });
    EXPECT_TRUE(halfHead.closedWithin(8s));
    EXPECT_TRUE(stalledHandshake.closedWithin(8s));
    done = true;
    trickle.join();
    // The server goes on serving.
    EXPECT_EQ(server.registerAccount("player01", "secret01", "p@example.vn").status(), "200");
}

TEST_P(Connections, OneAddressHoldsAtMostItsShareOfConnectionsExceptATrustedBalancer) {
    TestServer& server = start(TestServer::generousLimits(), {.perAddress = 4, .trustedProxies = {"127.0.0.9"}, .requestDeadline = 10s});
    auto first = openFrom("127.0.0.7", server.port(), 4, true);
    for (const auto& connection : first) EXPECT_TRUE(connection->open());
    // The fifth from the same address is closed before its handshake ends.
    RawConnection fifth("127.0.0.7", server.port(), true);
    EXPECT_FALSE(fifth.open());
    // Another address, and the balancer with more than the share, are served.
    RawConnection other("127.0.0.8", server.port(), true);
    EXPECT_TRUE(other.open());
    const auto balancer = openFrom("127.0.0.9", server.port(), 6, true);
    for (const auto& connection : balancer) EXPECT_TRUE(connection->open());
    // A connection that ends gives its place back.
    first.pop_back();
    bool reopened = false;
    for (int attempt = 0; attempt < 100 && !reopened; ++attempt) {
        reopened = RawConnection("127.0.0.7", server.port(), true).open();
        if (!reopened) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(reopened);
    EXPECT_NE(server.metrics().text().find("runner_refusals_total{kind=\"connections_per_address\"} "), std::string::npos);
    for (const auto& connection : first) EXPECT_FALSE(connection->closedWithin(0ms));
}

}  // namespace
