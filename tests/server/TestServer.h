#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../TempFolder.h"
#include "protocol/Answer.h"
#include "server/AccessLog.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/Requests.h"
#include "server/Store.h"

/// What a request got back: the HTTP status and the answer read from the body (absent when
/// the body is not a JSON object or nothing came back).
struct Got {
    int httpStatus = 0;  ///< 0: no answer (connection failed)
    std::optional<protocol::Answer> answer;
    std::string body{};
    std::string status() const { return answer && answer->status ? *answer->status : std::string(); }
    std::string message() const { return answer && answer->message ? *answer->message : std::string(); }
    std::string token() const { return answer && answer->token ? *answer->token : std::string(); }
    std::string uid() const { return answer && answer->uid ? *answer->uid : std::string(); }
};

/// How many connections one address may hold, the balancers the cap spares, and how long a
/// request may take to arrive.
struct TestConnections {
    std::size_t perAddress = 64;
    std::vector<std::string> trustedProxies;
    std::chrono::milliseconds requestDeadline{10'000};
};

/// The real HTTPS server on a loopback port of its own, over a store of one back end, with
/// its own local CA, the cheapest password hashing and a clock the test moves.
class TestServer {
public:
    static constexpr const char* checksum = "482915736";

    using Connections = TestConnections;

    TestServer(const std::string& databaseUrl, const server::Limits& limits = generousLimits(),
               const Connections& connections = {});
    ~TestServer();

    /// Limits no ordinary test reaches.
    static server::Limits generousLimits();

    Got post(const std::string& path, const std::string& body) const;
    Got login(const std::string& name, const std::string& password) const;
    Got registerAccount(const std::string& name, const std::string& password, const std::string& email) const;
    /// The upload of older games: no request id, no day.
    Got quest(const std::string& token, const std::string& id, const std::string& value) const;
    /// The upload as the game sends it, with its id and the day it was counted on.
    Got upload(const std::string& token, const std::string& id, const std::string& value, const std::string& request,
               const std::string& day) const;
    Got logout(const std::string& token) const;
    /// A run's replay bytes, sent as the game sends them (base64url).
    Got sendRun(const std::string& token, const std::string& replay) const;
    Got board(const std::string& token, const std::string& board) const;
    Got replay(const std::string& token, const std::string& run) const;

    server::Store& store() { return *store_; }
    server::Metrics& metrics() { return metrics_; }
    void advance(std::int64_t seconds) { now_ += seconds; }
    std::int64_t now() const { return now_; }
    int port() const { return http_->port(); }
    const std::filesystem::path& caFile() const { return ca_; }
    /// Stops the server (finishing what is in flight) and returns the access log.
    std::string stopAndReadLog();

private:
    TempFolder folder_;
    std::filesystem::path ca_;
    std::atomic<std::int64_t> now_{1'800'000'000};  // 2027-01-15, a fixed day
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::Requests> requests_;
    std::ostringstream logText_;
    server::AccessLog log_{logText_};
    server::Metrics metrics_;
    std::unique_ptr<server::HttpServer> http_;
    std::thread serving_;
    bool stopped_ = false;
};
