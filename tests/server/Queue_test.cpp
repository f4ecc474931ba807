// The run queue: verifiers with connections of their own (as separate processes would have)
// share it without playing a run twice, and a run whose verifier died is taken again after its
// lease. On each back end, over the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>

#include "../TempFolder.h"
#include "FakeRunner.h"
#include "ServerTest.h"
#include "server/RunVerifier.h"

namespace {

using Queue = ServerTest;
RUN_ON_EVERY_BACKEND(Queue);

// A fixed starting time: the tests set clocks of their own from here, so leases do not depend on
// real time.
constexpr std::int64_t now = 1'800'000'000;

// The clock is read through the pointer at each call, so a test moves time by assigning to its
// variable, which must outlive the verifier. A run is leased for 100 seconds and may be attempted
// twice.
server::VerifierSettings settingsFor(const std::filesystem::path& runner, const std::int64_t* const clock) {
    server::VerifierSettings settings{.sandbox = {.runner = runner, .limits = {}}, .leaseSeconds = 100, .attempts = 2,
                                      .idlePause = std::chrono::milliseconds(20), .clock = [clock] { return *clock; }};
    settings.sandbox.limits.cpu = std::chrono::seconds(2);
    return settings;
}

// Returns the new account's id. The uid and the key are built from the name, so each account in a
// store needs a name of its own.
std::int64_t anAccount(server::Store& store, const std::string& name) {
    return *store.createAccount({.uid = "uid-" + name, .name = name, .nameKey = name, .passwordHash = "x",
                                 .email = "e@example.vn", .createdAt = now});
}

TEST_P(Queue, TwoVerifiersShareOneQueueAndPlayEachRunOnce) {
    const std::unique_ptr<server::Store> first = server::openStore(databaseUrl(), 2);
    const std::unique_ptr<server::Store> second = server::openStore(databaseUrl(), 2);
    const std::int64_t account = anAccount(*first, "player01");
    constexpr int runs = 16;
    for (int i = 0; i < runs; ++i) {
        // For i = 3 this is "slow 103" and then "run-3": the number is the distance the board will
        // show, and the second line tells the runs apart in the log.
        const std::string replay = "slow " + std::to_string(100 + i) + "\nrun-" + std::to_string(i) + "\n";
        first->addRun({.accountId = account, .replay = replay, .hash = "h", .sentAt = now});
    }
    const TempFolder folder;
    const std::filesystem::path log = folder / "played";
    const std::filesystem::path runner = writeFakeRunner(folder.path(), log);
    // Shared by both verifiers, so its verified count covers all 16 runs.
    server::Metrics metrics;
    // Time stands still, so no lease runs out, and a second play could only come from both
    // verifiers taking the same run.
    const std::int64_t clock = now;
    server::RunVerifier one(*first, metrics, settingsFor(runner, &clock));
    server::RunVerifier other(*second, metrics, settingsFor(runner, &clock));
    std::atomic<int> playedByOne = 0, playedByOther = 0;
    // verifyOne returns false when it finds no run to take, which ends each loop.
    std::thread a([&] {
        while (one.verifyOne()) ++playedByOne;
    });
    std::thread b([&] {
        while (other.verifyOne()) ++playedByOther;
    });
    a.join();
    b.join();

    EXPECT_EQ(playedByOne + playedByOther, runs);
    // If one verifier had emptied the queue alone, the test would show nothing about sharing; the
    // slow replays give the other time to take some.
    EXPECT_GT(playedByOne, 0);
    EXPECT_GT(playedByOther, 0);
    std::map<std::string, int> plays;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) ++plays[line];
    // Sixteen distinct lines mean no run was skipped; the count of 1 for each means none was
    // repeated.
    EXPECT_EQ(plays.size(), static_cast<std::size_t>(runs));
    for (const auto& [run, count] : plays) EXPECT_EQ(count, 1) << run << " was played more than once";
    EXPECT_NE(metrics.text().find("runner_runs_total{state=\"verified\"} 16\n"), std::string::npos) << metrics.text();
    // Both saw the same board: every run was the one account's, its best 115 m.
    const std::vector<server::BoardRow> top = second->boardTop("all", 50);
    ASSERT_EQ(top.size(), 1U);
    EXPECT_EQ(top[0].meter, 100 + runs - 1);
}

TEST_P(Queue, ARunWhoseVerifierDiedIsTakenAgainOnceItsLeaseRunsOut) {
    TestServer& server = start();
    server::Store& store = server.store();
    const std::int64_t account = anAccount(store, "player01");
    const std::int64_t id = store.addRun({.accountId = account, .replay = "honest 640\n", .hash = "h", .sentAt = now});
    // A verifier takes it and dies mid-play (it never finishes).
    const std::optional<server::QueuedRun> lost = store.takeRun(now, 100);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->id, id);
    // An attempt is counted when the run is taken, not when it is finished, so a verifier that
    // dies still uses one up.
    EXPECT_EQ(lost->attempts, 1);

    const TempFolder folder;
    // Halfway through the lease, which was taken at now for 100 seconds.
    std::int64_t clock = now + 50;
    server::Metrics metrics;
    server::RunVerifier verifier(store, metrics, settingsFor(writeFakeRunner(folder.path()), &clock));
    EXPECT_FALSE(verifier.verifyOne()) << "still leased to the dead verifier";
    // The edge of the lease: at exactly now + 100 the run is free again, not a second later.
    clock = now + 100;
    EXPECT_TRUE(verifier.verifyOne()) << "its lease has run out";
    const std::optional<server::RunState> state = store.lastRun(account);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->state, server::runVerified);
    EXPECT_EQ(state->meter, 640);

    // Were it alive after all, its late word changes nothing.
    EXPECT_FALSE(store.finishRun({.id = id, .state = server::runRefused, .meter = 0, .now = clock, .boards = {}}));
    EXPECT_EQ(store.lastRun(account)->state, server::runVerified);
    EXPECT_EQ(store.boardTop("all", 50).size(), 1U);
    EXPECT_FALSE(verifier.verifyOne());
}

TEST_P(Queue, ARunWhoseVerifiersAllDiedIsMarkedFailedNotPlayedForever) {
    TestServer& server = start();
    server::Store& store = server.store();
    const std::int64_t account = anAccount(store, "player01");
    store.addRun({.accountId = account, .replay = "honest 640\n", .hash = "h", .sentAt = now});
    // The first take holds the run until now + 100, so the second, made at that moment, succeeds
    // and holds it until now + 200. Together they use up the two attempts that settingsFor allows.
    for (int attempt = 0; attempt < 2; ++attempt) ASSERT_TRUE(store.takeRun(now + attempt * 100, 100));  // each died
    const TempFolder folder;
    std::int64_t clock = now + 200;
    server::Metrics metrics;
    server::RunVerifier verifier(store, metrics, settingsFor(writeFakeRunner(folder.path()), &clock));
    // True means a run was dealt with, not that it was played: its attempts are spent, so it is
    // only marked failed.
    EXPECT_TRUE(verifier.verifyOne());
    EXPECT_EQ(store.lastRun(account)->state, server::runFailed);
    // The same replay is verified in the test above, so an empty board shows that it was not
    // played here.
    EXPECT_TRUE(store.boardTop("all", 50).empty());
}

TEST_P(Queue, ARunNoVerifierCanPlayIsTriedAgainThenMarkedFailed) {
    TestServer& server = start();
    server::Store& store = server.store();
    const std::int64_t account = anAccount(store, "player01");
    store.addRun({.accountId = account, .replay = "honest 640\n", .hash = "h", .sentAt = now});
    const TempFolder folder;
    std::int64_t clock = now;
    server::Metrics metrics;
    // No file has this name, so each attempt fails before the replay can be judged.
    server::RunVerifier verifier(store, metrics, settingsFor(folder / "missing-runner", &clock));
    EXPECT_TRUE(verifier.verifyOne());
    EXPECT_EQ(store.lastRun(account)->state, server::runQueued) << "the server's failure: the run waits for another try";
    // The clock has not moved: a failed attempt puts the run back as queued, but it cannot be
    // taken again at once.
    EXPECT_FALSE(verifier.verifyOne());
    clock += 100;
    EXPECT_TRUE(verifier.verifyOne());
    EXPECT_EQ(store.lastRun(account)->state, server::runFailed) << "after its last attempt";
    // Waits as long as before the second attempt, to show that a failed run does not come back.
    clock += 100;
    EXPECT_FALSE(verifier.verifyOne());
    // One run but 2 failures: the counter goes up for each failed attempt, including the one that
    // left the run queued.
    EXPECT_NE(metrics.text().find("runner_runs_total{state=\"failed\"} 2\n"), std::string::npos) << metrics.text();
}

}  // namespace
