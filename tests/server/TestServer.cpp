/*
 * Runs the real HTTPS server inside the test process and talks to it as a client would. The
 * constructor builds the layers from the bottom up, from certificates through the store and the
 * request handling to the HTTP server, and then serves on a thread of its own. The client methods
 * each encode a form and send it through post(), which turns the reply into a Got. The clock is an
 * atomic that the test moves while the server reads it. The log text may be read only after the
 * serving thread has ended, which stopAndReadLog() sees to.
 */
#include "TestServer.h"

#include <httplib.h>

#include <stdexcept>

#include "protocol/Base64Url.h"
#include "protocol/Form.h"
#include "server/TlsInit.h"

TestServer::TestServer(const std::string& databaseUrl, const server::Limits& limits, const Connections& connections) {
    const std::string problem = server::makeLocalCertificates(folder_.path(), {"localhost", "127.0.0.1"});
    // Throwing here is possible without cleanup because the serving thread has not started; the
    // destructor does not run for an object whose constructor threw.
    if (!problem.empty()) throw std::runtime_error(problem);
    ca_ = server::tlsFiles(folder_.path()).ca;
    store_ = server::openStore(databaseUrl, 8);
    // The clock lambda reads now_ at each call, so advance() moves the server's time without any
    // waiting. Tokens live 90 days, or 7,776,000 seconds, and an account keeps 10 of them, the
    // number the session tests count on.
    requests_ = std::make_unique<server::Requests>(
        *store_, server::RequestSettings{.checksum = checksum,
                                         .passwordCost = server::minimalCost(),
                                         .limits = limits,
                                         .tokenLifetimeSeconds = 90LL * 24 * 60 * 60,
                                         .liveTokensPerAccount = 10,
                                         .questValueCap = 1'000'000,
                                         .clock = [this] { return now_.load(); },
                                         .hashingAtOnce = 0});
    // Port 0 lets the system choose a free port, so several servers can run at once; clients learn
    // it from port(). A request body may have up to 8 * 1024 = 8,192 bytes.
    http_ = std::make_unique<server::HttpServer>(
        *requests_, *store_, log_, metrics_,
        server::ListenSettings{.host = "127.0.0.1", .port = 0, .tls = server::tlsFiles(folder_.path()), .threads = 8,
                               .bodyLimit = 8 * 1024, .connectionsPerAddress = connections.perAddress,
                               .trustedProxies = connections.trustedProxies,
                               .requestDeadline = connections.requestDeadline, .idleDeadline = std::chrono::seconds(5),
                               .metricsReaders = {}});
    // Started last, because the thread uses members that must all be in place by then.
    serving_ = std::thread([this] { http_->run(); });
}

// The thread has to be joined before its std::thread member is destroyed, or the program would be
// terminated. A test that has already stopped the server passes through here without effect.
TestServer::~TestServer() { stopAndReadLog(); }

// Only the counts are raised to 1000; the windows stay finite at 900, 3600 and 5 seconds. A test
// of one limit can take these and lower that field alone.
server::Limits TestServer::generousLimits() {
    return {.loginFailuresPerNameAndAddress = 1000,
            .loginFailuresPerAccount = 1000,
            .loginFailuresPerAddress = 1000,
            .loginWindowSeconds = 900,
            .loginBackoffCapSeconds = 60,
            .registrationsPerAddress = 1000,
            .registrationWindowSeconds = 3600,
            .questUploadsPerToken = 1000,
            .questWindowSeconds = 5};
}

std::string TestServer::stopAndReadLog() {
    // The flag makes a second call return the same log, since joining a thread twice would throw.
    // It is a plain bool, so calls must come from one thread at a time.
    if (!stopped_) {
        stopped_ = true;
        http_->stop();
        // Waits for the serving thread to end before the log text is read below.
        serving_.join();
    }
    return logText_.str();
}

Got TestServer::post(const std::string& path, const std::string& body) const {
    // Each request makes a client of its own, so requests share no connection and a test may send
    // them from several threads.
    httplib::SSLClient client("127.0.0.1", port());
    client.set_ca_cert_path(ca_.c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(60);
    const httplib::Result result = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    // Without a reply the Got stays at HTTP status 0 with no answer, and its status() is an empty
    // string, so a test fails on its comparison and does not crash.
    if (!result) return {};
    return {.httpStatus = result->status, .answer = protocol::readAnswer(result->body), .body = result->body};
}

Got TestServer::login(const std::string& name, const std::string& password) const {
    return post("/player/login",
                protocol::encodeForm({{"username", name}, {"password", password}, {"checksum", checksum}}));
}

Got TestServer::registerAccount(const std::string& name, const std::string& password, const std::string& email) const {
    return post("/player/register", protocol::encodeForm({{"username", name},
                                                          {"password", password},
                                                          {"email", email},
                                                          {"checksum", checksum}}));
}

Got TestServer::quest(const std::string& token, const std::string& id, const std::string& value) const {
    return post("/player/quest",
                protocol::encodeForm({{"token", token}, {"id", id}, {"value", value}, {"checksum", checksum}}));
}

// Goes to the same path as quest() but adds the request id and the day, so a test can send both
// forms of the upload to one server.
Got TestServer::upload(const std::string& token, const std::string& id, const std::string& value,
                       const std::string& request, const std::string& day) const {
    return post("/player/quest", protocol::encodeForm({{"token", token}, {"id", id}, {"value", value},
                                                       {"checksum", checksum}, {"request", request}, {"day", day}}));
}

Got TestServer::logout(const std::string& token) const {
    return post("/player/logout", protocol::encodeForm({{"token", token}, {"checksum", checksum}}));
}

Got TestServer::sendRun(const std::string& token, const std::string& replay) const {
    // A replay can hold any bytes, so it is turned into base64url text before it becomes a form
    // field.
    return post("/player/run", protocol::encodeForm({{"token", token}, {"replay", protocol::toBase64Url(replay)}, {"checksum", checksum}}));
}

Got TestServer::board(const std::string& token, const std::string& board) const {
    return post("/player/leaderboard", protocol::encodeForm({{"token", token}, {"board", board}, {"checksum", checksum}}));
}

Got TestServer::replay(const std::string& token, const std::string& run) const {
    return post("/player/replay", protocol::encodeForm({{"token", token}, {"run", run}, {"checksum", checksum}}));
}
