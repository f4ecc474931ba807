#pragma once

#include <memory>

#include "FakeRunner.h"
#include "ServerTest.h"
#include "server/RunVerifier.h"

/// A server test with a verifier over the test server's store, playing replays with the fake
/// game (FakeRunner.h) on the test's clock.
class RunsTest : public ServerTest {
protected:
    server::VerifierSettings verifierSettings(const std::filesystem::path& runner) {
        server::VerifierSettings settings{.sandbox = {.runner = runner, .limits = {}}, .leaseSeconds = 120, .attempts = 3,
                                          .idlePause = std::chrono::milliseconds(20), .clock = {}};
        settings.sandbox.limits.cpu = std::chrono::seconds(2);
        settings.sandbox.limits.wall = std::chrono::milliseconds(15'000);
        return settings;
    }
    /// A verifier on the server's store and metrics and its clock.
    std::unique_ptr<server::RunVerifier> verifier(TestServer& server, const std::filesystem::path& log = {}) {
        server::VerifierSettings settings = verifierSettings(writeFakeRunner(folder_.path(), log));
        settings.clock = [&server] { return server.now(); };
        return std::make_unique<server::RunVerifier>(server.store(), server.metrics(), settings);
    }
    std::string signedIn(TestServer& server, const std::string& name) {
        const Got registered = server.registerAccount(name, "secret01", "runner@example.vn");
        EXPECT_EQ(registered.status(), "200") << registered.message();
        return registered.token();
    }

    TempFolder folder_{"runner-runs"};
};
