// The leaderboard dialog and the end screen's line on a sent run at every window shape from
// 4:3 to 19.5:9, fed by a server on loopback: each fits the window, its texts inside their
// boxes. With RUNNER_PICTURES=DIR each is kept there as a picture to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "../TestCa.h"
#include "../meta/MetaScreenFixture.h"
#include "BoardServer.h"
#include "account/board/BoardMng.h"
#include "account/board/UIBoard.h"
#include "engine/net/HttpClient.h"
#include "io/WebIO.h"
#include "protocol/Answer.h"
#include "ui/UIEnd.h"

namespace {

using board_test::Answer;
using meta_screen_test::MetaScreenFixture;
using meta_screen_test::Size;

// The parameter is the window's size; the whole walk through the dialogs runs once for each size,
// in a world built anew.
class BoardPictures : public ::testing::TestWithParam<Size> {};

struct BoardWorld : MetaScreenFixture {
    // Declaration order matters: the certificates are written to the temporary folder first, and
    // the server then starts with them, so its port is known before the constructor body sets the
    // base address.
    test_ca::PemFiles pem = test_ca::make(temp.path(), "game");
    board_test::BoardServer server{pem};
    std::optional<engine::net::HttpClient> client;
    BoardMng* boards = nullptr;

    explicit BoardWorld(Size size) : MetaScreenFixture(size) {
        engine::net::HttpSettings settings;
        // The server's certificate comes from the test's own authority, so the client has to be
        // given that authority's file for its HTTPS requests to be accepted.
        settings.caFile = pem.caCert.string();
        client.emplace(settings);
        engine->addService(*client);
        WebIO& web = engine->scene().createObject("WebIO").addComponent<WebIO>();
        web.baseUrl = server.url();
        web.checksum = "482915736";
        boards = &engine->scene().createObject("BoardMng").addComponent<BoardMng>();
        step();
    }
    // The client is a member and is destroyed before the base class, so the engine has to let go
    // of it here, or it would be left with a dangling service.
    ~BoardWorld() { engine->removeService(*client); }

    // `requests` is the total since the server started, not the number of new ones: the server
    // never clears its list, so the successive calls in the test pass 1, 2, 3 and 4.
    void settle(std::size_t requests) {
        for (int frame = 0; frame < 4000; ++frame) {
            step();
            // Both conditions are needed. Nothing is in flight before a request has begun, and the
            // server counts a request before its answer has gone out. The two further frames let
            // the screens take up the answer.
            if (server.requests().size() >= requests && client->inFlight() == 0) return step(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // This does not end the test: after 4000 frames, at least four seconds, the failure is
        // noted and the caller goes on.
        ADD_FAILURE() << "the server never had " << requests << " requests";
    }

    void expectFits(const engine::GameObject& root, const std::string& screen) {
        expectTextsInside(root, screen);
        expectLaidOut(root, screen);
        expectButtonsInside(root, screen);
    }
};

TEST_P(BoardPictures, TheBoardSignedInAndOutAndTheEndScreensLineFitTheWindow) {
    BoardWorld world(GetParam());
    // Signed out, with the player's own runs.
    world.boards->localRuns = [] {
        // The third field stands in for a replay's bytes; these runs are only listed here, never
        // played.
        return std::vector<BoardMng::LocalRun>{{3120, "Kỷ lục", "a"}, {2890, "Lượt 2", "b"}, {1450, "Lượt 3", "c"}};
    };
    UIBoard::show();
    world.step(3);
    // Fatal, because the lines below dereference the instance.
    ASSERT_NE(UIBoard::Instance(), nullptr);
    world.picture("board-signed-out");
    world.expectFits(UIBoard::Instance()->gameObject(), "board, signed out");
    UIBoard::Close();
    world.step(2);

    // Signed in: a full board with long names, the player's rank and neighbours.
    world.game->signIn("tok-1", "u-1");
    // Fifty entries falling by 100 m each: rank 1 has 5000 m and rank 50 has 100 m.
    protocol::Board board = board_test::boardOf("day", 50);
    board.top[1].name = "Nguyễn Thị Phương Thảo Vy";
    // A row of the widest letters, without a space to break at, tries the name's box harder than
    // an ordinary long name.
    board.top[3].name = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    board.own = protocol::BoardEntry{73, "chính-tôi-đây", 1240, "run-73", std::string(64, 'e')};
    // The neighbours are ranks 71 to 75 with the player's own entry in the middle. That entry is
    // copied out of `own`, which must therefore be set first.
    board.near = {protocol::BoardEntry{71, "MMMMMMMMMMMMMMMM", 1260, "run-71", std::string(64, 'e')},
                  protocol::BoardEntry{72, "runner-72", 1250, "run-72", std::string(64, 'e')}, *board.own,
                  protocol::BoardEntry{74, "runner-74", 1230, "run-74", std::string(64, 'e')},
                  protocol::BoardEntry{75, "runner-75", 1220, "run-75", std::string(64, 'e')}};
    // Set before the dialog opens: a path without an answer gets a 404 from the server.
    world.server.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(board)});
    UIBoard::show();
    world.settle(1);
    ASSERT_EQ(UIBoard::Instance()->topLines().size(), 50u);
    world.picture("board-day");
    world.expectFits(UIBoard::Instance()->gameObject(), "board, day");
    // Zero is the bottom of the list, so the last of the fifty rows come into view.
    UIBoard::Instance()->scroll->setVerticalNormalizedPosition(0.0f);
    world.step(2);
    world.picture("board-day-end");
    world.expectLaidOut(UIBoard::Instance()->gameObject(), "board, the last rows");

    // A board that cannot be had.
    world.server.answer(protocol::leaderboardPath, Answer{500, "{\"status\":\"500\",\"message\":\"\"}"});
    // Choosing the other board sends the second request, which meets the 500 set above.
    UIBoard::Instance()->btnWeek->click();
    world.settle(2);
    world.picture("board-failed");
    world.expectFits(UIBoard::Instance()->gameObject(), "board, failed");
    UIBoard::Close();
    world.step(2);

    // The end screen of a best run, sent and then verified.
    world.boards->lastBest = [] { return std::optional<std::string>("RUNR best"); };
    world.server.answer(protocol::runPath, Answer{200, R"({"status":"200","data":{"run":"r-5"}})"});
    // The id is the one the run address hands out, "r-5", so the board's verdict is about the run
    // just sent.
    board.sent = protocol::SentRun{"r-5", protocol::RunCheck::verified, 12345};
    // This also replaces the 500 left from the failed board.
    world.server.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(board)});
    UIEnd::show();
    // The third request is the sending of the run; the picture below shows the line before the
    // verdict is in.
    world.settle(3);
    ASSERT_NE(UIEnd::Instance(), nullptr);
    world.picture("end-sent");
    world.expectFits(UIEnd::Instance()->gameObject(), "end, sent");
    // 180 frames pass so that the end screen asks again; the fourth request brings the verified
    // run.
    world.step(60 * 3);
    world.settle(4);
    // The 12345 comes from the board's `sent` entry, not from the run's own answer.
    EXPECT_EQ(UIEnd::Instance()->txtSent->text(), "Kỷ lục đã xác nhận: 12345 mét");
    world.picture("end-verified");
    world.expectFits(UIEnd::Instance()->gameObject(), "end, verified");
    world.expectTextInItsBox(*UIEnd::Instance()->txtSent, "end, verified");
}

// The first two share 16:9 at different resolutions; 2340x1080 is 19.5:9 and 1600x1200 is 4:3.
INSTANTIATE_TEST_SUITE_P(Sizes, BoardPictures,
                         ::testing::Values(Size{1920, 1080}, Size{1280, 720}, Size{2340, 1080}, Size{1600, 1200}),
                         [](const auto& info) {
                             // Gives names such as "1920x1080"; GoogleTest takes only letters,
                             // digits and underscores here, so a colon would not do.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
