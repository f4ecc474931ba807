// The run, board and replay addresses over HTTPS, with a verifier that plays runs with a stand-in
// for the game, on each back end.
#include "RunsTest.h"

#include "protocol/Base64Url.h"
#include "protocol/Board.h"
#include "protocol/Form.h"
#include "protocol/Requests.h"

namespace {

using Runs = RunsTest;
// Runs every test here once per back end, each with the fixture's own folder for the fake game.
RUN_ON_EVERY_BACKEND(Runs);

// Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failed read
// it hands back an empty Board, so the caller goes on to report its own mismatches without
// touching an empty optional.
protocol::Board boardOf(const Got& got) {
    EXPECT_EQ(got.httpStatus, 200) << got.body;
    const std::optional<protocol::Board> board = protocol::readBoard(got.body);
    EXPECT_TRUE(board) << got.body;
    return board.value_or(protocol::Board{});
}

// Follows one run through its states: queued on upload and visible only to its sender, verified
// once the verifier has played it, then ranked on the three boards and open to download.
TEST_P(Runs, AnHonestRunEntersEveryBoardAndItsReplayCanBeFetched) {
    TestServer& server = start();
    // The "this->" is needed: the new variable is already in scope in its own initializer and
    // hides the fixture's method of the same name.
    const auto verifier = this->verifier(server);
    const std::string token = signedIn(server, "Người Chạy 1");
    const std::string replay = aReplayFile(1277);
    // The fake game must report the same 1277 metres that the replay was made with, or the
    // verifier would refuse the run.
    setFakeBehaviour(folder_.path(), "honest 1277");

    const Got sent = server.sendRun(token, replay);
    EXPECT_EQ(sent.httpStatus, 200);
    EXPECT_EQ(sent.status(), "200");
    EXPECT_EQ(sent.message(), server::messages::runQueued);
    // Both the parsed answer and its run id are optional, so both are checked before the id is
    // read.
    ASSERT_TRUE(sent.answer && sent.answer->run);
    const std::string run = *sent.answer->run;

    // Before verification the run appears under "sent" alone, not in the ranking or as the
    // player's own entry. This read may also leave an empty top part in the cache, which is why
    // the clock is moved on later.
    const protocol::Board waiting = boardOf(server.board(token, "all"));
    EXPECT_TRUE(waiting.top.empty());
    EXPECT_FALSE(waiting.own);
    ASSERT_TRUE(waiting.sent);
    EXPECT_EQ(waiting.sent->run, run);
    EXPECT_EQ(waiting.sent->check, protocol::RunCheck::queued);
    EXPECT_EQ(server.replay(token, run).httpStatus, 400) << "not verified yet";

    // The verifier runs no thread of its own here; the test drives it one run at a time, so the
    // queued state above can be observed without a race.
    EXPECT_TRUE(verifier->verifyOne());
    // False means that nothing was left to play: a verified run does not return to the queue.
    EXPECT_FALSE(verifier->verifyOne()) << "played once";
    server.advance(10);  // past the board's cached top part

    for (const char* const name : {"day", "week", "all"}) {
        const protocol::Board board = boardOf(server.board(token, name));
        EXPECT_EQ(board.board, name);
        ASSERT_EQ(board.top.size(), 1U) << name;
        const protocol::BoardEntry& entry = board.top[0];
        EXPECT_EQ(entry.rank, 1);
        EXPECT_EQ(entry.name, "Người Chạy 1");
        EXPECT_EQ(entry.meter, 1277);
        EXPECT_EQ(entry.run, run);
        // The hash is that of the uploaded file's bytes, so a client can check a downloaded replay
        // against the board entry.
        EXPECT_EQ(entry.hash, protocol::replayHash(replay));
        ASSERT_TRUE(board.own);
        EXPECT_EQ(board.own->rank, 1);
        // The neighbours include the player's own entry, so a board with a single run lists one
        // and not none.
        ASSERT_EQ(board.near.size(), 1U);
        EXPECT_EQ(board.near[0].run, run);
        ASSERT_TRUE(board.sent);
        EXPECT_EQ(board.sent->check, protocol::RunCheck::verified);
        EXPECT_EQ(board.sent->meter, 1277);
    }

    const Got fetched = server.replay(token, run);
    EXPECT_EQ(fetched.httpStatus, 200);
    const std::optional<protocol::ReplayDownload> download = protocol::readReplayDownload(fetched.body);
    ASSERT_TRUE(download) << fetched.body;
    EXPECT_EQ(download->run, run);
    // Decoding must return the uploaded bytes exactly; a replay written out anew could differ and
    // would no longer match its hash.
    EXPECT_EQ(protocol::fromBase64Url(download->replay), replay);
    EXPECT_EQ(download->hash, protocol::replayHash(replay));

    // The counters add up events and don't show current states: "queued" is still 1 after the run
    // was verified. The newline that ends each pattern keeps a count of 1 from matching 10 or 12.
    const std::string metrics = server.metrics().text();
    EXPECT_NE(metrics.find("runner_runs_total{state=\"queued\"} 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("runner_runs_total{state=\"verified\"} 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("runner_verification_seconds_count 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("runner_requests_total{path=\"/player/run\",status=\"200\"} 1\n"), std::string::npos);
}

// Three ways for the game to contradict or fail a replay, each ending in a refusal. The sender
// still learns the outcome through "sent", but the run enters no ranking and can't be downloaded.
TEST_P(Runs, RunsThatDoNotPlayAsTheyClaimAreRefusedCountedAndNeverShown) {
    TestServer& server = start();
    const auto verifier = this->verifier(server);
    const std::string token = signedIn(server, "cheater1");
    std::vector<std::string> runs;
    for (const char* const behaviour : {"cheat", "corrupt", "loop"}) {
        const Got sent = server.sendRun(token, aReplayFile(5000));
        ASSERT_EQ(sent.status(), "200") << sent.message();
        runs.push_back(*sent.answer->run);
        // Has to be set before verifyOne, which is what starts the fake game; uploading alone
        // plays nothing.
        setFakeBehaviour(folder_.path(), behaviour);
        // True says that a run was taken and dealt with, not that it was honest. A single call per
        // run must settle it, as the count of 3 below confirms.
        EXPECT_TRUE(verifier->verifyOne());
    }
    server.advance(10);
    const protocol::Board board = boardOf(server.board(token, "all"));
    EXPECT_TRUE(board.top.empty());
    EXPECT_FALSE(board.own);
    ASSERT_TRUE(board.sent);
    // "sent" reports the latest upload, here the third of the three.
    EXPECT_EQ(board.sent->run, runs.back());
    EXPECT_EQ(board.sent->check, protocol::RunCheck::refused);
    // A refused run shows 0 metres, not the 5000 its file was made with.
    EXPECT_EQ(board.sent->meter, 0);
    for (const std::string& run : runs) {
        const Got fetched = server.replay(token, run);
        EXPECT_EQ(fetched.httpStatus, 400);
        EXPECT_EQ(fetched.message(), server::messages::noReplay);
    }
    const std::string metrics = server.metrics().text();
    EXPECT_NE(metrics.find("runner_runs_total{state=\"refused\"} 3\n"), std::string::npos) << metrics;
}

// Starts with one verified run on the board, so the last check can show that none of the refused
// requests added or removed anything.
TEST_P(Runs, BadRequestsGetClearAnswers) {
    TestServer& server = start();
    const auto verifier = this->verifier(server);
    const std::string token = signedIn(server, "player01");
    ASSERT_EQ(server.sendRun(token, aReplayFile(10)).status(), "200");
    setFakeBehaviour(folder_.path(), "honest 10");
    ASSERT_TRUE(verifier->verifyOne());
    // It has the length and alphabet of a real token but was never issued, so only the lookup can
    // refuse it.
    const std::string stranger = std::string(64, 'a');
    const std::string checksum = TestServer::checksum;
    struct Case {
        const char* what;
        std::string path;
        protocol::Form form;
        int httpStatus;
        std::string_view message;
    };
    // Some rows are wrong in two ways and so fix the order of the checks. "aG9uZXN0" is no replay
    // file, yet with an unknown token the answer is badToken and with checksum "1" it is
    // wrongChecksum: both are checked before the replay is read. "1 OR 1=1" starts with a valid
    // number, so the run id must be parsed to its end.
    const Case cases[] = {
        {"a signed-out run", "/player/run", {{"token", stranger}, {"replay", "aG9uZXN0"}, {"checksum", checksum}}, 401,
         server::messages::badToken},
        {"a replay that is not base64url", "/player/run", {{"token", token}, {"replay", "aG9u+ZXN0"}, {"checksum", checksum}},
         400, server::messages::badReplay},
        {"bytes that are no replay file", "/player/run", {{"token", token}, {"replay", "aG9uZXN0"}, {"checksum", checksum}},
         400, server::messages::badReplay},
        {"a replay cut short", "/player/run",
         {{"token", token}, {"replay", protocol::toBase64Url(aReplayFile(10).substr(0, 20))}, {"checksum", checksum}}, 400,
         server::messages::badReplay},
        {"an empty replay", "/player/run", {{"token", token}, {"replay", ""}, {"checksum", checksum}}, 400,
         server::messages::badReplay},
        {"a run of another game version", "/player/run", {{"token", token}, {"replay", "aG9uZXN0"}, {"checksum", "1"}}, 400,
         server::messages::wrongChecksum},
        {"a run without its replay", "/player/run", {{"token", token}, {"checksum", checksum}}, 400, server::messages::badRequest},
        {"an unknown board", "/player/leaderboard", {{"token", token}, {"board", "month"}, {"checksum", checksum}}, 400,
         server::messages::badBoard},
        {"a signed-out board", "/player/leaderboard", {{"token", stranger}, {"board", "day"}, {"checksum", checksum}}, 401,
         server::messages::badToken},
        {"a run id that is no number", "/player/replay", {{"token", token}, {"run", "1 OR 1=1"}, {"checksum", checksum}}, 400,
         server::messages::noReplay},
        {"an unknown run", "/player/replay", {{"token", token}, {"run", "999999"}, {"checksum", checksum}}, 400,
         server::messages::noReplay},
        {"a signed-out replay", "/player/replay", {{"token", stranger}, {"run", "1"}, {"checksum", checksum}}, 401,
         server::messages::badToken},
    };
    for (const Case& test : cases) {
        // Posts the form directly, since the table needs fields that are missing or malformed.
        const Got got = server.post(test.path, protocol::encodeForm(test.form));
        EXPECT_EQ(got.httpStatus, test.httpStatus) << test.what;
        EXPECT_EQ(got.message(), test.message) << test.what;
        // The status inside the body must repeat the HTTP status.
        EXPECT_EQ(got.status(), std::to_string(test.httpStatus)) << test.what;
    }
    server.advance(10);
    EXPECT_EQ(protocol::readBoard(server.board(token, "all").body)->top.size(), 1U) << "the refusals changed nothing";
}

// The limit counts uploads as they are accepted, per account and time window. No verifier is
// needed, as runs count without being played.
TEST_P(Runs, RunsPerAccountAreLimited) {
    server::Limits limits = TestServer::generousLimits();
    limits.runsPerAccount = 2;
    TestServer& server = start(limits);
    const std::string first = signedIn(server, "player01");
    const std::string second = signedIn(server, "player02");
    EXPECT_EQ(server.sendRun(first, aReplayFile(1)).status(), "200");
    EXPECT_EQ(server.sendRun(first, aReplayFile(2)).status(), "200");
    const Got third = server.sendRun(first, aReplayFile(3));
    EXPECT_EQ(third.httpStatus, 429);
    EXPECT_EQ(third.status(), "429");
    EXPECT_EQ(server.sendRun(second, aReplayFile(1)).status(), "200") << "another account has its own";
    // With 61 seconds gone, the earlier uploads no longer count, so the window can't be longer
    // than that.
    server.advance(61);
    EXPECT_EQ(server.sendRun(first, aReplayFile(4)).status(), "200") << "a new window";
}

// Sends one large replay to two addresses to show that the body limit depends on the path: the run
// address takes it and the quest address does not.
TEST_P(Runs, OnlyTheRunAddressTakesBodiesUpTo64KiB) {
    TestServer& server = start();
    const std::string token = signedIn(server, "player01");
    const std::string large = aReplayFile(5, 32'000);
    // Base64url turns 3 bytes into 4 characters, so 30 KiB becomes 40 KiB, far above the 8 KiB
    // limit, and the 45 KiB bound below becomes 60 KiB, which leaves room for the other fields
    // within 64 KiB.
    ASSERT_GT(large.size(), 30U * 1024) << "about 40 KiB as base64url";
    ASSERT_LT(large.size(), 45U * 1024);
    const Got sent = server.sendRun(token, large);
    EXPECT_EQ(sent.httpStatus, 200) << sent.message();
    const std::string body = protocol::encodeForm(
        {{"token", token}, {"replay", protocol::toBase64Url(large)}, {"checksum", TestServer::checksum}});
    // The form has no quest fields either, yet the answer is 413: size is judged before content.
    const Got upload = server.post("/player/quest", body);
    EXPECT_EQ(upload.httpStatus, 413) << "the other addresses keep their 8 KiB";
    EXPECT_EQ(upload.message(), server::messages::tooLarge);
    const std::string tooLarge = aReplayFile(5, 50'000);
    // 50,000 bytes encode to at least 66,667 characters, over 65,536 even without the token and
    // checksum. The ASSERT guards against a test file that comes out smaller than intended.
    ASSERT_GT(protocol::toBase64Url(tooLarge).size(), protocol::runBodyLimit);
    const Got refused = server.sendRun(token, tooLarge);
    EXPECT_EQ(refused.httpStatus, 413);
    EXPECT_EQ(refused.message(), server::messages::tooLarge);
}

}  // namespace
