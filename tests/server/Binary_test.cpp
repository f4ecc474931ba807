// The runner-server program itself: init, serve, a clean stop on SIGTERM, stats.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <fstream>
#include <sstream>
#include <thread>

#include "../CommandLineAnswers.h"
#include "../ChildWait.h"
#include "../ServingAddress.h"
#include "../TempFolder.h"
#include "FakeRunner.h"
#include "TestDatabase.h"
#include "protocol/Base64Url.h"
#include "protocol/Board.h"
#include "protocol/Answer.h"
#include "protocol/Form.h"
#include "protocol/ServerSettings.h"

namespace {

// Runs the server program as a child process and judges it from outside: by its exit code, its log
// files and its answers over TLS. spawn starts a child with its output in a log, portServedAt
// learns from that log where it serves, and waitFor collects its exit code. The Program tests run
// on each database backend and need this order: init makes the certificates, serve uses them, and
// SIGTERM ends the server before its exit code is read. The remaining tests need no database and
// check init and the command line.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    // A file that does not exist yet gives an empty text, which lets the polling loops read a log
    // before the child has created it.
    text << in.rdbuf();
    return text.str();
}

/// Runs runner-server with `arguments`, its output and errors going to `log`.
pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    // Both processes go on from here: the child gets 0 and turns into the server, the parent gets
    // the child's id and has to wait for it later.
    const pid_t pid = fork();
    if (pid == 0) {
        // Opening with "w" empties the file, so a log holds the output of one run only.
        std::FILE* const out = std::fopen(log.c_str(), "w");
        if (out) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        std::vector<char*> argv{const_cast<char*>(RUNNER_SERVER_BINARY)};
        // The pointers refer to the caller's strings, which the child has in its own copy of
        // memory until execv replaces it. The list must end with a null pointer.
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(RUNNER_SERVER_BINARY, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output that
        // the child inherited from the test program, and no test expects 127.
        _exit(127);
    }
    return pid;
}

/// Waits for the child; its exit code, or -1 when it was killed or did not end in time.
int waitFor(const pid_t pid, const std::chrono::seconds limit) {
    // Either an empty result (the time ran out) or an end by a signal gives -1, so a crash cannot
    // pass for exit code 0.
    const std::optional<int> status = child_wait::waitBounded(pid, limit);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

/// The port a serve process says in its log that it serves on (waiting up to 20 s); 0 when none.
int portServedAt(const std::filesystem::path& log) {
    // The servers are started with port 0, where the system picks a free one, so the log is the
    // only place to learn it. 1000 tries of 20 ms make the 20 seconds.
    for (int i = 0; i < 1000; ++i) {
        if (const std::optional<int> found = servingPort(readFile(log))) return *found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

/// The client trusts the CA that init made in `tls`, and only it.
void trustServer(httplib::SSLClient& client, const std::filesystem::path& tls) {
    // A server whose certificate does not come from this CA fails the handshake, and the request
    // then gives no result.
    client.set_ca_cert_path((tls / "ca.pem").c_str());
    client.enable_server_certificate_verification(true);
}

int runToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    // For commands that end by themselves. One still running after a minute counts as failed, with
    // -1.
    return waitFor(spawn(arguments, log), std::chrono::seconds(60));
}

// Gives each test a database of the backend named by the parameter and a folder for certificates
// and logs. Both belong to the fixture, so they outlast any child that the test waits for.
class Program : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        // Skipping in SetUp also keeps the test body from running, so the tests can use database_
        // without asking again.
        if (!database_->available()) GTEST_SKIP() << database_->reason();
    }
    std::unique_ptr<TestDatabase> database_;
    TempFolder folder_;
};
INSTANTIATE_TEST_SUITE_P(Backends, Program, testing::ValuesIn(backends),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Follows one server through its life: init, serving, a log rotation, a stop during a request, and
// then the stats and account commands on the database it leaves behind. The later parts build on
// the earlier ones, as the expected total and session count come from the requests made here.
TEST_P(Program, ServesWithItsOwnCaStopsCleanlyOnSigtermAndPrintsStats) {
    const std::filesystem::path tls = folder_ / "tls";
    ASSERT_EQ(runToEnd({"init", tls.string()}, folder_ / "init.log"), 0) << readFile(folder_ / "init.log");
    // A second init into the same folder refuses rather than replacing the CA clients trust.
    EXPECT_EQ(runToEnd({"init", tls.string()}, folder_ / "init2.log"), 1);

    const std::filesystem::path log = folder_ / "serve.log";
    const std::filesystem::path access = folder_ / "access.log";
    const pid_t server = spawn({"serve", "--tls", tls.string(), "--db", database_->url(), "--listen", "127.0.0.1:0",
                                "--access-log", access.string(), "--threads", "4"},
                               log);
    const int port = portServedAt(log);
    ASSERT_NE(port, 0) << readFile(log);

    // Taken from the game's own settings file, so the test also fails if the server and the game
    // disagree about the checksum.
    const std::string checksum = protocol::readServerSettings(RUNNER_SOURCE_DIR "/content/config/server.json").settings->checksum;
    httplib::SSLClient client("127.0.0.1", port);
    trustServer(client, tls);
    // All requests share one open connection, so the login sent near the end needs no new
    // handshake before it reaches the server.
    client.set_keep_alive(true);
    client.set_read_timeout(60);
    const auto post = [&](const char* path, const protocol::Form& form) {
        const httplib::Result result = client.Post(path, protocol::encodeForm(form), "application/x-www-form-urlencoded");
        // A failed connection and an unreadable answer both come out as an empty optional.
        return result ? protocol::readAnswer(result->body) : std::nullopt;
    };
    const auto registered = post("/player/register", {{"username", "player01"}, {"password", "secret01"},
                                                      {"email", "p@example.vn"}, {"checksum", checksum}});
    ASSERT_TRUE(registered && registered->status == "200");
    ASSERT_TRUE(post("/player/quest", {{"token", *registered->token}, {"id", "2"}, {"value", "41"}, {"checksum", checksum}}));

    // SIGHUP after a rotation moved the access log away: the lines go to a new file at the path.
    std::filesystem::rename(access, folder_ / "access.log.1");
    // The server still has the renamed file open and would go on writing there. The signal makes
    // it open the path again, which creates a new file.
    kill(server, SIGHUP);
    bool reopened = false;
    // The signal takes effect at some later moment, so requests are repeated until one is logged
    // in the new file, with up to 100 pauses of 50 ms.
    for (int i = 0; i < 100 && !reopened; ++i) {
        ASSERT_TRUE(client.Get("/healthz"));
        reopened = readFile(access).find("\"/healthz\"") != std::string::npos;
        if (!reopened) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(reopened) << readFile(log);
    // The upload was logged before the rename, so its line has to be in the moved file.
    EXPECT_NE(readFile(folder_ / "access.log.1").find("\"/player/quest\""), std::string::npos);

    // A login (a full-cost password hash, tens of milliseconds) is in flight on the open
    // connection when SIGTERM arrives: it still gets its answer, then the server ends.
    std::optional<protocol::Answer> inFlight;
    // The thread uses the client and writes inFlight, so this thread touches neither until the
    // join.
    std::thread login([&] {
        inFlight = post("/player/login", {{"username", "player01"}, {"password", "secret01"}, {"checksum", checksum}});
    });
    // Long enough for the request to reach the server, and short enough for the password hash to
    // be still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    kill(server, SIGTERM);
    login.join();
    EXPECT_EQ(waitFor(server, std::chrono::seconds(30)), 0) << readFile(log);
    // An empty optional here means that the server closed the connection without answering the
    // login.
    ASSERT_TRUE(inFlight);
    EXPECT_EQ(inFlight->status, "200");
    EXPECT_EQ(inFlight->uid, registered->uid);
    EXPECT_NE(readFile(log).find("stopped"), std::string::npos) << readFile(log);
    EXPECT_EQ(readFile(log).find(*registered->token), std::string::npos);
    EXPECT_EQ(readFile(access).find(*registered->token), std::string::npos);
    EXPECT_EQ(readFile(access).find("secret01"), std::string::npos);

    ASSERT_EQ(runToEnd({"stats", "--db", database_->url()}, folder_ / "stats.log"), 0);
    // Compared as a whole, so an extra line or a changed layout fails too. The one line is the
    // upload of 41 to quest 2 from above.
    EXPECT_EQ(readFile(folder_ / "stats.log"),
              "{\"uid\": \"" + *registered->uid + "\", \"quest\": 2, \"day\": \"" +
                  [] {
                      // The expected day is today's date in UTC, hence gmtime_r and not the local
                      // time. It takes 10 characters and the closing null, which fit in the 16.
                      const std::time_t now = std::time(nullptr);
                      std::tm parts{};
                      gmtime_r(&now, &parts);
                      char text[16];
                      std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
                      return std::string(text);
                  }() +
                  "\", \"total\": 41}\n");

    // The operator's account command works on the same database, after the server stopped.
    EXPECT_EQ(runToEnd({"account", "PLAYER01", "--db", database_->url(), "--end-sessions"}, folder_ / "account.log"), 0);
    // The two sessions come from the registration and from the login that was in flight during the
    // stop. The name was given in capitals, so the lookup must ignore case.
    EXPECT_EQ(readFile(folder_ / "account.log"), "ended 2 session(s) of " + *registered->uid + "\n");
    EXPECT_EQ(runToEnd({"account", "nobody01", "--db", database_->url(), "--ban"}, folder_ / "nobody.log"), 1);
    EXPECT_NE(readFile(folder_ / "nobody.log").find("nobody01"), std::string::npos);
}

TEST_P(Program, VerifiesSentRunsInProcessOrWithVerifyProcessesOfItsOwn) {
    const std::filesystem::path tls = folder_ / "tls";
    ASSERT_EQ(runToEnd({"init", tls.string()}, folder_ / "init.log"), 0);
    const std::filesystem::path runner = writeFakeRunner(folder_.path());
    // The same 321 is in the replay sent below, so claim and replayed result agree and the run
    // must be accepted.
    setFakeBehaviour(folder_.path(), "honest 321");
    // On SQLite the server's own verifier plays the run; on PostgreSQL a verify process does.
    const bool separate = std::string(GetParam()) == "postgresql";
    std::vector<std::string> serving = {"serve", "--tls", tls.string(), "--db", database_->url(), "--listen", "127.0.0.1:0",
                                        "--runner", runner.string()};
    // Without this flag the server could verify the run itself, and the test would not show that
    // the separate process works.
    if (separate) serving.push_back("--no-verifier");
    const std::filesystem::path log = folder_ / "serve.log";
    const pid_t server = spawn(serving, log);
    // A 0 stands for no process. It must not reach kill, where 0 means the whole process group,
    // the test included; the check of separate further down prevents that.
    const pid_t verifier = separate ? spawn({"verify", "--db", database_->url(), "--runner", runner.string()}, folder_ / "verify.log") : 0;
    const int port = portServedAt(log);
    ASSERT_NE(port, 0) << readFile(log);

    const std::string checksum = protocol::readServerSettings(RUNNER_SOURCE_DIR "/content/config/server.json").settings->checksum;
    httplib::SSLClient client("127.0.0.1", port);
    trustServer(client, tls);
    const auto post = [&](const char* path, const protocol::Form& form) {
        const httplib::Result result = client.Post(path, protocol::encodeForm(form), "application/x-www-form-urlencoded");
        // Returns the raw body because two readers use it, one for plain answers and one for
        // boards.
        return result ? result->body : std::string();
    };
    const auto registered = protocol::readAnswer(post("/player/register", {{"username", "player01"}, {"password", "secret01"},
                                                                           {"email", "p@example.vn"}, {"checksum", checksum}}));
    ASSERT_TRUE(registered && registered->token);
    const auto sent = protocol::readAnswer(
        post("/player/run", {{"token", *registered->token}, {"replay", protocol::toBase64Url(aReplayFile(321))}, {"checksum", checksum}}));
    ASSERT_TRUE(sent && sent->run) << readFile(log);
    std::optional<protocol::Board> board;
    // Verifying happens after the upload was answered, so the board is asked again until the run
    // leaves the queue. 500 pauses of 20 ms allow ten seconds besides the requests.
    for (int i = 0; i < 500; ++i) {
        board = protocol::readBoard(post("/player/leaderboard", {{"token", *registered->token}, {"board", "all"}, {"checksum", checksum}}));
        // Any verdict ends the wait, so a rejected run fails at once at the check below instead of
        // using up the time.
        if (board && board->sent && board->sent->check != protocol::RunCheck::queued) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(board && board->sent) << readFile(log);
    EXPECT_EQ(board->sent->check, protocol::RunCheck::verified) << readFile(log);
    ASSERT_TRUE(board->own);
    EXPECT_EQ(board->own->meter, 321);
    // The player's own entry must be the run just sent, known by the id from the upload's answer.
    EXPECT_EQ(board->own->run, *sent->run);

    kill(server, SIGTERM);
    EXPECT_EQ(waitFor(server, std::chrono::seconds(30)), 0) << readFile(log);
    // Whichever process verified the run has to say so in its own log.
    if (separate) {
        kill(verifier, SIGTERM);
        EXPECT_EQ(waitFor(verifier, std::chrono::seconds(30)), 0) << readFile(folder_ / "verify.log");
        EXPECT_NE(readFile(folder_ / "verify.log").find("run " + *sent->run + " verified"), std::string::npos);
    } else {
        EXPECT_NE(readFile(log).find("run " + *sent->run + " verified"), std::string::npos) << readFile(log);
    }
}

TEST(ProgramInit, IfMissingMakesTheFolderOnceThenKeepsIt) {
    TempFolder folder;
    // Neither "state" nor "tls" exists yet, so init has to make both levels.
    const std::filesystem::path tls = folder / "state/tls";
    ASSERT_EQ(runToEnd({"init", "--if-missing", tls.string()}, folder / "first.log"), 0) << readFile(folder / "first.log");
    const std::string ca = readFile(tls / "ca.pem");
    ASSERT_NE(ca.find("BEGIN CERTIFICATE"), std::string::npos);
    // Every later start keeps the CA the clients trust.
    EXPECT_EQ(runToEnd({"init", "--if-missing", tls.string()}, folder / "second.log"), 0) << readFile(folder / "second.log");
    // Compared byte for byte, because a newly made CA would lock out every client that trusts the
    // old one.
    EXPECT_EQ(readFile(tls / "ca.pem"), ca);
    // A folder missing part of its files is a person's to look at, not to be filled in.
    std::filesystem::remove(tls / "server.pem");
    // With server.pem gone the folder is incomplete, so even --if-missing must refuse with 1 and
    // leave the CA file as it was.
    EXPECT_EQ(runToEnd({"init", "--if-missing", tls.string()}, folder / "third.log"), 1);
    EXPECT_NE(readFile(folder / "third.log").find("exists already"), std::string::npos) << readFile(folder / "third.log");
    EXPECT_EQ(readFile(tls / "ca.pem"), ca);
}

TEST(ProgramUsage, HelpAndVersionAnswerOnStandardOutputAndBadFlagsOnStandardError) {
    // Asking for help or the version is a success with 0, while an unknown flag gives 2, also when
    // it follows a valid command.
    expectCommandLineAnswers(RUNNER_SERVER_BINARY, {
                                                       {"--version", 0, "runner-server " RUNNER_VERSION "\n"},
                                                       {"--help", 0, "usage:\n  runner-server init [--if-missing] DIR\n"},
                                                       {"--bogus", 2, ""},
                                                       {"serve --tls d --bogus x", 2, ""},
                                                   });
}

// Exit code 2 is for a command line that is wrong in itself, such as serve without its folder or
// account without an action. A well-formed command that cannot be carried out gives 1.
TEST(ProgramUsage, BadCommandLinesExitWithUsage) {
    TempFolder folder;
    EXPECT_EQ(runToEnd({"serve"}, folder / "a.log"), 2);
    EXPECT_NE(readFile(folder / "a.log").find("usage:"), std::string::npos);
    EXPECT_EQ(runToEnd({"serve", "--tls", (folder / "missing").string(), "--listen", "127.0.0.1:0"}, folder / "b.log"), 1);
    // The folder for the certificates is missing here, and the message has to name the command
    // that makes one.
    EXPECT_NE(readFile(folder / "b.log").find("runner-server init"), std::string::npos) << readFile(folder / "b.log");
    EXPECT_EQ(runToEnd({"account", "player01", "--db", "sqlite:x.db"}, folder / "c.log"), 2);
    EXPECT_NE(readFile(folder / "c.log").find("--end-sessions | --ban | --delete"), std::string::npos);
}

}  // namespace
