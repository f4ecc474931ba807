// The verifier's child: what each way a replay's play can end maps to, and the child's limits,
// home, environment and network, with a stand-in for the game at the boundary.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../TempFolder.h"
#include "FakeRunner.h"
#include "server/ReplaySandbox.h"

namespace {

using server::PlayOutcome;

// One CPU second lies far below 15 wall seconds, so a spinning child meets the CPU limit first.
// Memory is 256 << 20 = 268,435,456 bytes. A test that wants another limit to act first changes
// the copy it gets back.
server::SandboxSettings quickLimits(const std::filesystem::path& runner) {
    server::SandboxSettings settings{.runner = runner, .limits = {}};
    settings.limits.cpu = std::chrono::seconds(1);
    settings.limits.wall = std::chrono::milliseconds(15'000);
    settings.limits.memoryBytes = std::size_t{256} << 20;
    return settings;
}

// Copies the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, so missing notes show up as a failed expectation and not as an exception.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Sandbox, EveryEndOfAPlayHasItsOutcome) {
    const TempFolder folder;
    const server::SandboxSettings settings = quickLimits(writeFakeRunner(folder.path()));
    struct Case {
        const char* replay;
        PlayOutcome outcome;
        std::int64_t meter;
    };
    // The settings are the same for all cases, so the replay text alone decides how the play ends.
    const Case cases[] = {
        {"honest 1277\n", PlayOutcome::verified, 1277},
        {"cheat\n", PlayOutcome::differs, 0},
        {"corrupt\n", PlayOutcome::refused, 0},
        {"crash\n", PlayOutcome::refused, 0},
        {"unverified\n", PlayOutcome::failed, 0},  // exit 0 must come with a verified summary
        {"anything else\n", PlayOutcome::failed, 0},  // exit 1: the game could not play it at all
        {"loop\n", PlayOutcome::limit, 0},
        {"chatter\n", PlayOutcome::limit, 0},
    };
    for (const Case& test : cases) {
        const server::PlayResult played = server::playReplay(settings, test.replay);
        EXPECT_EQ(played.outcome, test.outcome) << test.replay << played.detail;
        // The meter counts only for a verified play: "honest 1277" must come back as 1277, and
        // every other ending must report 0.
        EXPECT_EQ(played.meter, test.meter) << test.replay;
    }
}

TEST(Sandbox, AMissingGameIsTheServersFailureNotTheRuns) {
    const TempFolder folder;
    // Nothing was written to the new folder, so the path does not exist. The replay is an honest
    // one, which leaves the start of the child as the only thing that can go wrong.
    const server::PlayResult played = server::playReplay(quickLimits(folder / "no-such-runner"), "honest 1\n");
    EXPECT_EQ(played.outcome, PlayOutcome::failed);
    EXPECT_NE(played.detail.find("cannot start"), std::string::npos) << played.detail;
}

TEST(Sandbox, AChildThatSpinsIsStoppedByItsCpuLimitWellBeforeTheDeadline) {
    const TempFolder folder;
    // Taken before the runner is written, so the measured time covers that step too.
    const auto start = std::chrono::steady_clock::now();
    const server::PlayResult played = server::playReplay(quickLimits(writeFakeRunner(folder.path())), "loop\n");
    EXPECT_EQ(played.outcome, PlayOutcome::limit) << played.detail;
    // Ten seconds lies between the CPU limit of 1 s and the wall limit of 15 s. A child stopped
    // only at the wall clock would also end as a limit, but too late for this check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(Sandbox, AChildThatSpinsUnderAGenerousCpuLimitIsStoppedAtTheWallClock) {
    const TempFolder folder;
    server::SandboxSettings settings = quickLimits(writeFakeRunner(folder.path()));
    // The two limits trade places: using up 60 CPU seconds within 500 ms would take 120 busy
    // cores, so the wall clock has to act first.
    settings.limits.cpu = std::chrono::seconds(60);
    settings.limits.wall = std::chrono::milliseconds(500);
    const server::PlayResult played = server::playReplay(settings, "loop\n");
    EXPECT_EQ(played.outcome, PlayOutcome::limit);
    // Both limits give the same outcome, so the detail text is what tells them apart.
    EXPECT_NE(played.detail.find("wall-clock"), std::string::npos) << played.detail;
}

TEST(Sandbox, AChildThatAllocatesWithoutEndIsStoppedByItsMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized server sets no address-space limit (its own game would need terabytes)";
#endif
    const TempFolder folder;
    server::SandboxSettings settings = quickLimits(writeFakeRunner(folder.path()));
    settings.limits.cpu = std::chrono::seconds(30);  // only the memory limit can stop it in time
    const auto start = std::chrono::steady_clock::now();
    const server::PlayResult played = server::playReplay(settings, "eat\n");
    // A child may meet a failed allocation in more than one way, so the exact outcome is left
    // open; only verified and failed are ruled out.
    EXPECT_NE(played.outcome, PlayOutcome::verified);
    EXPECT_NE(played.outcome, PlayOutcome::failed) << played.detail;  // the run is refused
    EXPECT_EQ(played.detail.find("wall-clock"), std::string::npos) << played.detail;
    // Ten seconds is below both the 15 s wall limit and the 30 s CPU limit, so a pass means that
    // neither of them ended the child.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(Sandbox, TheChildHasAnEmptyHomeOfItsOwnAClearedEnvironmentAndLeavesNothing) {
    const TempFolder folder;
    // The notes lie in the test's own folder and not in the play folder, so they can still be read
    // once the play folder is gone.
    const std::filesystem::path log = folder / "notes";
    ::setenv("RUNNER_TEST_SECRET", "do not pass", 1);
    // The variable is set in this process while the child is started, since a child inherits its
    // parent's environment unless that is replaced. It is unset afterwards so that later tests do
    // not see it.
    const server::PlayResult played = server::playReplay(quickLimits(writeFakeRunner(folder.path(), log)), "where\n");
    ::unsetenv("RUNNER_TEST_SECRET");
    ASSERT_EQ(played.outcome, PlayOutcome::verified) << played.detail;
    const std::string notes = readAll(log);
    EXPECT_EQ(notes.find("RUNNER_TEST_SECRET"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("PATH="), std::string::npos) << notes;
    const std::size_t at = notes.find("folder=");
    // Must stop the test here: with npos, at + 7 would wrap round to 6 and cut out an unrelated
    // piece of the notes.
    ASSERT_NE(at, std::string::npos) << notes;
    // Skips the 7 characters of "folder=" and takes the rest of the line. For "folder=/tmp/x\n" at
    // position 0 the newline is at 13, so the length is 13 - 0 - 7 = 6, which gives "/tmp/x".
    const std::filesystem::path played_in = notes.substr(at + 7, notes.find('\n', at) - at - 7);
    EXPECT_NE(notes.find("home=" + (played_in / "home").string()), std::string::npos) << notes;
    EXPECT_FALSE(std::filesystem::exists(played_in)) << "the play folder is removed after";
}

TEST(Sandbox, TheChildCannotReachTheNetwork) {
    // A real listener is needed: without one, a connection would be refused even for a child with
    // full network access, and the test would prove nothing.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one at bind; getsockname
    // then reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into the backlog by itself, so the test need not call
    // accept for a connection to succeed.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));

    const TempFolder folder;
    const std::filesystem::path log = folder / "notes";
    const server::PlayResult played =
        server::playReplay(quickLimits(writeFakeRunner(folder.path(), log)), "connect " + port + "\n");
    ::close(listener);
    EXPECT_EQ(readAll(log), "no network\n");
    EXPECT_TRUE(played.network.filtered);  // the filter holds everywhere; the namespace where allowed
}

}  // namespace
