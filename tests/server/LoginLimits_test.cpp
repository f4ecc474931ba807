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

TEST_P(LoginLimits, HundredGuessesAtOnceCheckAtMostTheLimitsPasswords) {
    const auto store = server::openStore(databaseUrl(), 8);
    server::Limits limits = TestServer::generousLimits();
    limits.loginFailuresPerAccount = 5;
    server::Requests requests(*store, {.checksum = TestServer::checksum, .passwordCost = server::minimalCost(),
                                       .limits = limits, .tokenLifetimeSeconds = 3600, .questValueCap = 1000,
                                       .clock = [] { return std::int64_t{1'800'000'000}; }, .hashingAtOnce = 0});
    ASSERT_EQ(requests.registerAccount(protocol::encodeForm({{"username", "player01"}, {"password", "secret01"},
                                                             {"email", "p@example.vn"}, {"checksum", TestServer::checksum}}),
                                       "192.0.2.1")
                  .answer.status,
              "200");
    const std::uint64_t before = requests.passwordChecks();
    std::vector<server::Reply> replies(100);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < replies.size(); ++i)
        threads.emplace_back([&, i] { replies[i] = requests.login(loginForm("player01", "guess" + std::to_string(100 + i)), "198.51.100.7"); });
    for (std::thread& thread : threads) thread.join();
    const std::uint64_t checks = requests.passwordChecks() - before;
    std::cout << "password checks for 100 guesses at once (limit 5): " << checks << "\n";
    EXPECT_LE(checks, 5U);
}

}  // namespace
