// Login limits under concurrency and across addresses, on the request layer over a real store.
#include "ServerTest.h"

#include <thread>

#include "protocol/Form.h"

namespace {

using LoginLimits = ServerTest;
RUN_ON_EVERY_BACKEND(LoginLimits);

std::string loginForm(const std::string& name, const std::string& password) {
    return protocol::encodeForm({{"username", name}, {"password", password}, {"checksum", TestServer::checksum}});
}

/// The request layer alone (no HTTP, so the caller picks the client's address) on a clock the
/// test moves.
struct Layer {
    Layer(server::Store& store, const server::Limits& limits)
        : requests(store, {.checksum = TestServer::checksum, .passwordCost = server::minimalCost(), .limits = limits,
                           .tokenLifetimeSeconds = 3600, .liveTokensPerAccount = 10, .questValueCap = 1000,
                           .clock = [this] { return now.load(); }, .hashingAtOnce = 0}) {}

    std::string login(const std::string& password, const std::string& address) {
        const server::Reply reply = requests.login(loginForm("player01", password), address);
        return *reply.answer.status;
    }

    std::atomic<std::int64_t> now{1'800'000'000};
    server::Requests requests;
};

server::Limits defaults() {
    server::Limits limits;
    limits.registrationsPerAddress = 1000;
    return limits;
}

void registerPlayer(server::Requests& requests) {
    const server::Reply reply = requests.registerAccount(
        protocol::encodeForm({{"username", "player01"}, {"password", "secret01"}, {"email", "p@example.vn"},
                              {"checksum", TestServer::checksum}}),
        "192.0.2.1");
    ASSERT_EQ(reply.answer.status, "200");
}

TEST_P(LoginLimits, HundredGuessesAtOnceCheckAtMostTheLimitsPasswords) {
    const auto store = server::openStore(databaseUrl(), 8);
    Layer layer(*store, defaults());
    registerPlayer(layer.requests);
    const std::uint64_t before = layer.requests.passwordChecks();
    std::vector<std::string> statuses(100);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back([&, i] { statuses[i] = layer.login("guess" + std::to_string(100 + i), "198.51.100.7"); });
    for (std::thread& thread : threads) thread.join();
    const std::uint64_t checks = layer.requests.passwordChecks() - before;
    std::cout << "password checks for 100 guesses at once (limit 5): " << checks << "\n";
    EXPECT_LE(checks, 5U);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "400"), static_cast<long>(checks));
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "429"), static_cast<long>(100 - checks));
}

TEST_P(LoginLimits, StrangersGuessingFromManyAddressesNeverLockTheOwnerOut) {
    const auto store = server::openStore(databaseUrl(), 4);
    Layer layer(*store, defaults());
    registerPlayer(layer.requests);
    // 40 addresses, 3 guesses each: 120 failures on the name, none over a pair's limit.
    for (int a = 0; a < 40; ++a)
        for (int i = 0; i < 3; ++i) layer.login("wrong000", "203.0.113." + std::to_string(a));
    EXPECT_EQ(layer.login("secret01", "192.0.2.1"), "200");  // the owner, at once
    // A guesser that comes back at once waits; after the longest pause it may try again.
    EXPECT_EQ(layer.login("wrong000", "203.0.113.50"), "400");
    EXPECT_EQ(layer.login("wrong000", "203.0.113.50"), "429");
    layer.now += 59;
    EXPECT_EQ(layer.login("wrong000", "203.0.113.50"), "429");
    layer.now += 1;
    EXPECT_EQ(layer.login("wrong000", "203.0.113.50"), "400");
    // The owner who mistypes while the name is under attack waits too, never past the cap.
    EXPECT_EQ(layer.login("secret0x", "192.0.2.1"), "400");
    EXPECT_EQ(layer.login("secret01", "192.0.2.1"), "429");
    layer.now += 60;
    EXPECT_EQ(layer.login("secret01", "192.0.2.1"), "200");
    // Once the window has passed the name is quiet again.
    layer.now += 15 * 60;
    EXPECT_EQ(layer.login("wrong000", "203.0.113.50"), "400");
    EXPECT_EQ(layer.login("wrong000", "203.0.113.50"), "400");
}

TEST_P(LoginLimits, TwoServersOnPostgresqlShareTheirCounters) {
    const auto first = server::openStore(databaseUrl(), 2);
    const auto second = server::openStore(databaseUrl(), 2);  // as another server process would
    Layer one(*first, defaults());
    Layer two(*second, defaults());
    registerPlayer(one.requests);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one.login("wrong000", "198.51.100.7"), "400");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(two.login("wrong000", "198.51.100.7"), "400");
    // PostgreSQL: the five failures were one pair's; SQLite's counters are each process's own.
    const bool shared = std::string(GetParam()) == "postgresql";
    EXPECT_EQ(one.login("wrong000", "198.51.100.7"), shared ? "429" : "400");
    EXPECT_EQ(two.login("secret01", "198.51.100.7"), shared ? "429" : "200");
}

}  // namespace
