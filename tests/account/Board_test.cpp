// The leaderboard dialog and its requests against an HTTPS server on loopback: the boards with
// the player's rank and neighbours, the local best runs when signed out, boards and replays
// that cannot be had, replays that are not the entry's, requests that wait for the sign dialog,
// and best runs kept until the server has taken them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AccountFixture.h"
#include "BoardServer.h"
#include "account/board/BoardMng.h"
#include "account/board/BoardRow.h"
#include "account/board/RunUploadData.h"
#include "account/board/UIBoard.h"
#include "io/SaveSlot.h"
#include "protocol/Answer.h"
#include "protocol/Base64Url.h"
#include "ui/UIEnd.h"

namespace {

using board_test::Answer;
using board_test::boardOf;
using board_test::BoardServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The token the player is signed in with; it is expected back as the first field of the board,
// replay and run forms, while kChecksum is expected as their last.
constexpr const char* kToken = "tok-5d1e";
constexpr const char* kChecksum = "482915736";

// Makes an answer with a status and a message but none of the optional parts. An empty message
// stands for a failure that brings no words of its own to show.
std::string envelope(const std::string& status, const std::string& message) {
    return protocol::writeAnswer(protocol::Answer{status, message, std::nullopt, std::nullopt, std::nullopt});
}

// Joins a signed-out game to a board server and a BoardMng whose replays are recorded instead of
// run. The server is built from the base fixture's pem, so the base has to be complete first.
struct BoardFixture : account_test::AccountFixture {
    BoardServer boardServer{pem};
    BoardMng* boards = nullptr;
    std::vector<std::string> played;
    std::string playRefusal;  ///< what the player hook answers

    // The manager's object is created inactive and switched on last, so that the server's address
    // and the play hook are in place before the manager wakes. The final step gives it its first
    // frame.
    BoardFixture() {
        web->baseUrl = boardServer.url();
        engine::GameObject& object = engine->scene().createObject("BoardMng", nullptr, false);
        boards = &object.addComponent<BoardMng>();
        // An empty return means the replay was accepted, and then it is recorded. With playRefusal
        // set, nothing is recorded and the text goes back to the caller as the reason.
        boards->play = [this](const std::string& replay) {
            if (playRefusal.empty()) played.push_back(replay);
            return playRefusal;
        };
        object.setActive(true);
        step();
    }

    void signIn() { game->signIn(kToken, "u-4471"); }

    // Opens the dialog and runs one frame. The reference holds only while that dialog is open: a
    // replay that starts closes it, so a test has to call this again afterwards.
    UIBoard& openBoard() {
        UIBoard::show();
        step();
        UIBoard* const board = UIBoard::Instance();
        EXPECT_NE(board, nullptr);
        return *board;
    }

    /// Frames until the server has had `count` requests in all and nothing is in flight.
    void settleAt(std::size_t count) {
        // The count covers the requests to every path since the fixture began, so a loop passes
        // the earlier total plus one. Each frame sleeps a millisecond to give the network real
        // time, which puts failure at four seconds or more. Two further frames run once nothing is
        // in flight, before the caller looks at the screen.
        for (int frame = 0; frame < 4000; ++frame) {
            step();
            if (boardServer.requests().size() >= count && client->inFlight() == 0) {
                step(2);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the server never had " << count << " requests";
    }

    // Flattens each line to rank, name and distance, such as "1 runner-1 5000 mét", so that one
    // comparison checks the texts, their order and their number.
    static std::vector<std::string> names(const std::vector<UIBoard::Line>& lines) {
        std::vector<std::string> shown;
        for (const UIBoard::Line& line : lines) shown.push_back(line.rank + " " + line.name + " " + line.meter);
        return shown;
    }
};

TEST_F(BoardFixture, SignedInTheDialogShowsTheBoardTheOwnRankAndTheNeighboursAndEachTabAsksForItsBoard) {
    signIn();
    protocol::Board board = boardOf("day", 3);
    board.own = protocol::BoardEntry{12, "u-myself", 3100, "run-12", std::string(64, 'b')};
    // The neighbours include the player's own entry, at rank 12 between 11 and 13, so the dialog
    // has to tell it apart from the others in the same list.
    board.near = {protocol::BoardEntry{11, "a-very-long-runner-name", 3150, "run-11", std::string(64, 'c')}, *board.own,
                  protocol::BoardEntry{13, "runner-13", 3000, "run-13", std::string(64, 'd')}};
    boardServer.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(board)});
    UIBoard& dialog = openBoard();
    // Checked before settleAt waits for the answer, while the request is still out.
    EXPECT_EQ(dialog.note(), UIBoard::kLoading);
    settleAt(1);
    EXPECT_EQ(names(dialog.topLines()),
              (std::vector<std::string>{"1 runner-1 5000 mét", "2 runner-2 4900 mét", "3 runner-3 4800 mét"}));
    // A name of eight characters, such as "u-myself", is shown whole. A longer one is cut to eight
    // and an ellipsis: the nine characters of "runner-13" become "runner-1…".
    EXPECT_EQ(names(dialog.nearLines()),
              (std::vector<std::string>{"11 a-very-l… 3150 mét", "12 u-myself 3100 mét", "13 runner-1… 3000 mét"}));
    EXPECT_TRUE(dialog.nearLines()[1].own);
    EXPECT_FALSE(dialog.nearLines()[0].own);
    EXPECT_EQ(dialog.txtOwn->text(), "Hạng 12 · 3100 mét");
    EXPECT_EQ(dialog.note(), "");
    EXPECT_FALSE(shown(dialog.btnSignIn));
    EXPECT_TRUE(shown(dialog.btnWeek));
    // The rows show their lines, each with its play button.
    step(2);
    // The lines are the dialog's data; the row is the object in the scroll list that draws one of
    // them. This checks that the first line really reached its row.
    const engine::GameObject* const firstRow = dialog.scroll->viewFor(0);
    ASSERT_NE(firstRow, nullptr);
    const auto* row = firstRow->getComponent<BoardRow>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->txtName->text(), "runner-1");
    EXPECT_TRUE(shown(row->btnPlay));

    // Each tab's request is awaited before the next click, so the forms arrive in a known order
    // and can be checked by index.
    dialog.btnWeek->click();
    settleAt(2);
    dialog.btnAll->click();
    settleAt(3);
    const auto forms = boardServer.formsTo(protocol::leaderboardPath);
    ASSERT_EQ(forms.size(), 3u);
    // The whole form is compared once, order of fields included. For the other tabs the second
    // field, which names the board, is enough.
    EXPECT_EQ(forms[0], (Fields{{"token", kToken}, {"board", "day"}, {"checksum", kChecksum}}));
    EXPECT_EQ(forms[1][1], (std::pair<std::string, std::string>{"board", "week"}));
    EXPECT_EQ(forms[2][1], (std::pair<std::string, std::string>{"board", "all"}));
    EXPECT_EQ(dialog.chosen(), "all");
}

TEST_F(BoardFixture, AnEmptyBoardAndOneTheCallerIsNotOnSaySo) {
    signIn();
    // This board has no entries and no own entry. The two are told in different places: the note
    // says the board is empty, and the own line says the player is not on it.
    boardServer.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(boardOf("day", 0))});
    UIBoard& dialog = openBoard();
    settleAt(1);
    EXPECT_TRUE(dialog.topLines().empty());
    EXPECT_EQ(dialog.note(), UIBoard::kEmptyBoard);
    EXPECT_EQ(dialog.txtOwn->text(), UIBoard::kNotOnBoard);
}

TEST_F(BoardFixture, SignedOutTheDialogShowsTheLocalBestRunsAndOpensTheSettingsToSignIn) {
    // The hook gives distance, label and replay for each run. The ranks come from the order of the
    // list, so the 2400 run is shown as 1 and the 1800 run as 2.
    boards->localRuns = [] {
        return std::vector<BoardMng::LocalRun>{{2400, "Kỷ lục", "replay-best"}, {1800, "Lượt trước", "replay-last"}};
    };
    UIBoard& dialog = openBoard();
    step(3);
    EXPECT_EQ(names(dialog.topLines()), (std::vector<std::string>{"1 Kỷ lục 2400 mét", "2 Lượt trước 1800 mét"}));
    EXPECT_EQ(dialog.txtOwn->text(), UIBoard::kSignedOut);
    EXPECT_TRUE(shown(dialog.btnSignIn));
    EXPECT_FALSE(shown(dialog.btnDay));
    EXPECT_FALSE(shown(dialog.nearBox));
    EXPECT_TRUE(boardServer.requests().empty()) << "nothing is asked signed out";

    // The second line must play the second run's replay, which shows that each line keeps its own
    // replay and not just the first one.
    dialog.topLines()[1].play();
    EXPECT_EQ(played, std::vector<std::string>{"replay-last"});
    step(2);
    EXPECT_EQ(UIBoard::Instance(), nullptr) << "the dialog makes way for the replay";

    // With the hook cleared there is no source of local runs, and the dialog says so just as a
    // player without runs would see it.
    boards->localRuns = {};
    UIBoard& empty = openBoard();
    step(2);
    EXPECT_EQ(empty.note(), UIBoard::kNoLocalRuns);
    empty.btnSignIn->click();
    step(2);
    EXPECT_TRUE(isOpen(UISetting::Instance()));
}

// Every answer reaches the sign dialog, which closes on any: a board asked while it is open
// waits until it has gone.
TEST_F(BoardFixture, ABoardAskedWhileTheSignDialogIsOpenIsSentOnceItCloses) {
    // The answer is ready from the start, so a request that is held back is held by the open
    // dialog and not by a server with nothing to say.
    boardServer.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(boardOf("day", 2))});
    UIBoard& dialog = openBoard();
    dialog.btnSignIn->click();
    step();
    // The sign dialog is reached as a player would reach it, from the board through the settings,
    // so all three dialogs are open when the sign-in happens.
    UISign& sign = [this]() -> UISign& {
        UISetting::Instance()->btnSign->click();
        step();
        return *UISign::Instance();
    }();
    signIn();  // as the sign form's answer would, while the dialog is still open
    // Thirty frames with two milliseconds each leave at least 60 ms of real time, so a request
    // sent too early could reach the server and be seen there.
    for (int frame = 0; frame < 30; ++frame) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(boardServer.requests().empty()) << "a board went out under the open sign dialog";
    EXPECT_TRUE(isOpen(&sign));
    // The board already shows that it is loading although nothing has been sent: the request is
    // held back, not dropped, and closing the sign dialog lets it go.
    EXPECT_EQ(dialog.note(), UIBoard::kLoading);
    UISign::Close();
    settleAt(1);
    EXPECT_EQ(dialog.topLines().size(), 2u);
}

TEST_F(BoardFixture, ABoardThatCannotBeHadIsToldAndTheDialogStaysUsable) {
    struct Case {
        const char* what;
        Answer answer;
        std::string note;
    };
    // Only a refusal that brings its own words is shown in those words. An empty message, a page
    // that is not an answer and data that does not fit the board all end in the same general note.
    for (const Case& c : {Case{"a failing server", Answer{500, envelope("500", "")}, BoardMng::kUnreachable},
                          Case{"a refusal in words", Answer{400, envelope("400", "Bảng không có")}, "Bảng không có"},
                          Case{"a gateway's page", Answer{502, "<html>bad gateway</html>"}, BoardMng::kUnreachable},
                          Case{"data of another shape", Answer{200, R"({"status":"200","data":{"top":3}})"},
                               BoardMng::kUnreachable}}) {
        SCOPED_TRACE(c.what);
        signIn();
        boardServer.answer(protocol::leaderboardPath, c.answer);
        // The server keeps its list of requests through all the cases, so each one waits for one
        // more than it found.
        const std::size_t before = boardServer.requests().size();
        UIBoard& dialog = openBoard();
        settleAt(before + 1);
        EXPECT_EQ(dialog.note(), c.note);
        EXPECT_TRUE(dialog.topLines().empty());
        EXPECT_TRUE(dialog.nearLines().empty());
        // Closing the dialog makes the next case open a new one, which asks for its board again
        // and starts without the old note.
        UIBoard::Close();
        step(2);
    }
    // No server at all.
    web->baseUrl = "https://127.0.0.1:1";
    UIBoard& dialog = openBoard();
    // No request can reach the test server here, so settleAt would wait in vain. The loop watches
    // the note instead and ends as soon as it is no longer the loading text.
    for (int frame = 0; frame < 2000 && dialog.note() == UIBoard::kLoading; ++frame) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(dialog.note(), BoardMng::kUnreachable);
}

TEST_F(BoardFixture, ASessionTheServerEndedSignsOutAndShowsTheLocalRuns) {
    signIn();
    // A 401 is not shown as a board error. It signs the player out, puts the server's message in
    // the general notice and turns the open dialog to its signed-out layout.
    boardServer.answer(protocol::leaderboardPath, Answer{401, envelope("401", "Phiên đăng nhập đã hết hạn !")});
    UIBoard& dialog = openBoard();
    settleAt(1);
    EXPECT_FALSE(game->getSignToken());
    EXPECT_EQ(notice(), "Phiên đăng nhập đã hết hạn !");
    EXPECT_FALSE(dialog.showsSignedIn());
    EXPECT_TRUE(shown(dialog.btnSignIn));
}

TEST_F(BoardFixture, AnEntrysReplayPlaysOnlyWhenItIsTheOneTheBoardNames) {
    signIn();
    // The length is given because the bytes hold a zero, at which a plain C string would end. The
    // replay has to come through the transport with that byte in it.
    const std::string replay("RUNR\x01\x02\x00\xff replay bytes", 20);
    protocol::Board board = boardOf("day", 1);
    board.top[0].hash = protocol::replayHash(replay);
    boardServer.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(board)});
    UIBoard& dialog = openBoard();
    settleAt(1);
    ASSERT_EQ(dialog.topLines().size(), 1u);

    struct Case {
        const char* what;
        std::string served;  ///< the replay the server sends back
        std::string refusal;
        std::string note;
        bool plays;
    };
    // The case that plays comes last because it closes the dialog the others share. In the first
    // case the hook would accept the replay, so an empty `played` shows that wrong bytes are
    // turned away before the hook is called.
    for (const Case& c : {Case{"other bytes", "RUNR other bytes", "", BoardMng::kReplayDamaged, false},
                          Case{"another version", replay, "Lượt chạy của phiên bản khác, không xem được !",
                               "Lượt chạy của phiên bản khác, không xem được !", false},
                          Case{"the entry's own", replay, "", "", true}}) {
        SCOPED_TRACE(c.what);
        playRefusal = c.refusal;
        // The answer carries the hash of the bytes it really serves, so even the wrong replay
        // agrees with its own answer. Only the comparison with the hash in the board's entry can
        // tell that it is another run.
        boardServer.answer(protocol::replayPath,
                           Answer{200, protocol::writeReplayAnswer({"run-1", protocol::toBase64Url(c.served),
                                                                    protocol::replayHash(c.served)})});
        const std::size_t before = boardServer.requests().size();
        dialog.topLines()[0].play();
        EXPECT_EQ(dialog.note(), UIBoard::kLoadingRun);
        settleAt(before + 1);
        // `played` is not cleared between the cases; it stays empty until the last one, where the
        // replay must arrive byte for byte.
        EXPECT_EQ(played.empty(), !c.plays);
        if (c.plays) {
            EXPECT_EQ(played.back(), replay);
            EXPECT_EQ(UIBoard::Instance(), nullptr);
        } else {
            EXPECT_EQ(dialog.note(), c.note);
        }
    }
    const auto forms = boardServer.formsTo(protocol::replayPath);
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms[0], (Fields{{"token", kToken}, {"run", "run-1"}, {"checksum", kChecksum}}));
}

TEST_F(BoardFixture, AReplayTheServerWillNotGiveIsToldInItsWords) {
    signIn();
    boardServer.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(boardOf("day", 1))});
    // The board loads and only the replay is refused, so the note must change to the server's
    // words while the play hook is left alone.
    boardServer.answer(protocol::replayPath, Answer{400, envelope("400", "Lượt chạy không có")});
    UIBoard& dialog = openBoard();
    settleAt(1);
    dialog.topLines()[0].play();
    settleAt(2);
    EXPECT_EQ(dialog.note(), "Lượt chạy không có");
    EXPECT_TRUE(played.empty());
}

// --- the runs ---

std::vector<KeptRun> storedRuns() {
    // Reads the store itself, not the manager's memory, so a test can compare the two. A record
    // that does not load counts as no runs.
    return saveslot::load<RunUploadData>(BoardMng::kSaveKey).value_or(RunUploadData{}).runs;
}

TEST_F(BoardFixture, ABestRunIsKeptUntilTheServerHasTakenItOrRefusedItForGood) {
    const std::string replay("RUNR\x00\x01 a best run", 17);
    struct Case {
        const char* what;
        std::optional<Answer> answer;  ///< none: the server is not there
        bool kept;
        BoardMng::Sending sending;
    };
    // Failures that may pass, such as 429, 500 or no connection, keep the run for another try. A
    // 400 drops it, since sending the same replay again would not help, and a 200 drops it because
    // the server now has it.
    for (const Case& c : {Case{"no connection", std::nullopt, true, BoardMng::Sending::kept},
                          Case{"too many", Answer{429, envelope("429", "")}, true, BoardMng::Sending::kept},
                          Case{"a failing server", Answer{500, envelope("500", "")}, true, BoardMng::Sending::kept},
                          Case{"a gateway's page", Answer{502, "<html/>"}, true, BoardMng::Sending::kept},
                          Case{"refused for good", Answer{400, envelope("400", "Lượt chạy hỏng")}, false,
                               BoardMng::Sending::refused},
                          Case{"taken", Answer{200, R"({"status":"200","message":"","data":{"run":"r-77"}})"}, false,
                               BoardMng::Sending::queued}}) {
        SCOPED_TRACE(c.what);
        signIn();
        // Each case starts from an empty record. Switching the object off and on makes the manager
        // read the store again, so a run kept by the case before does not count here.
        XmlIO::SetPrefs(BoardMng::kSaveKey, RunUploadData{});
        boards->gameObject().setActive(false);
        boards->gameObject().setActive(true);
        web->baseUrl = c.answer ? boardServer.url() : "https://127.0.0.1:1";
        if (c.answer) boardServer.answer(protocol::runPath, *c.answer);
        const std::size_t before = boardServer.formsTo(protocol::runPath).size();
        boards->sendRun(replay);
        // Checked before any frame has run: the run must be in the store before its request goes
        // out, or a game closed during the upload would lose it.
        EXPECT_EQ(storedRuns().size(), 1u) << "stored before it is sent";
        EXPECT_EQ(boards->sending(), BoardMng::Sending::sending);
        // The state is watched instead of the server, because in the case without a connection no
        // request ever arrives to be counted.
        for (int frame = 0; frame < 3000 && boards->sending() == BoardMng::Sending::sending; ++frame) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(boards->sending(), c.sending);
        EXPECT_EQ(storedRuns().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(boards->keptRuns().size(), c.kept ? 1u : 0u);
        if (c.answer) {
            const auto forms = boardServer.formsTo(protocol::runPath);
            ASSERT_EQ(forms.size(), before + 1);
            // The replay holds a zero byte, so it travels as base64url text in the form.
            EXPECT_EQ(forms.back(), (Fields{{"token", kToken}, {"replay", protocol::toBase64Url(replay)}, {"checksum", kChecksum}}));
        }
        if (c.sending == BoardMng::Sending::queued) {
            EXPECT_EQ(boards->sentRun(), "r-77");
        }
    }
}

TEST_F(BoardFixture, AKeptRunIsSentAgainAtTheNextStartAndAtSignIn) {
    const std::string replay("RUNR kept", 9);
    boardServer.answer(protocol::runPath, Answer{500, envelope("500", "")});
    // Without a token the run is stored with an empty owner and the state is waiting, not kept: no
    // attempt has been made yet.
    boards->sendRun(replay);  // signed out: kept for the next sign-in
    step(5);
    EXPECT_EQ(boards->sending(), BoardMng::Sending::waiting);
    EXPECT_TRUE(boardServer.requests().empty());
    ASSERT_EQ(storedRuns().size(), 1u);
    EXPECT_EQ(storedRuns()[0].owner, "");

    // Signed in: the runs kept signed out become the account's and go; a failure keeps them.
    signIn();
    // The sign-in gives the ownerless run to this account and sends it. The 500 set at the top
    // leaves it stored, now under the new owner.
    boards->signedIn("u-4471");
    settleAt(1);
    ASSERT_EQ(storedRuns().size(), 1u);
    EXPECT_EQ(storedRuns()[0].owner, "u-4471");

    // The next start: read from the store and sent again, this time taken.
    boardServer.answer(protocol::runPath, Answer{200, R"({"status":"200","data":{"run":"r-1"}})"});
    // Switching the object off and on stands for a restart, since the manager reads its runs from
    // the store when it wakes. The second request shows the stored run was sent without a new call
    // to sendRun.
    boards->gameObject().setActive(false);
    boards->gameObject().setActive(true);
    settleAt(2);
    EXPECT_TRUE(storedRuns().empty());
    EXPECT_EQ(boardServer.formsTo(protocol::runPath).back()[1].second, protocol::toBase64Url(replay));

    // Another account's runs are dropped at a sign-in, never sent under the wrong name.
    XmlIO::SetPrefs(BoardMng::kSaveKey, RunUploadData{{KeptRun{protocol::toBase64Url("RUNR theirs"), "u-other"}}});
    boards->gameObject().setActive(false);
    boards->gameObject().setActive(true);
    step(5);
    EXPECT_EQ(boardServer.formsTo(protocol::runPath).size(), 2u) << "a run of another account went out";
    boards->signedIn("u-4471");
    EXPECT_TRUE(storedRuns().empty());
}

TEST_F(BoardFixture, AKeptRunWhoseSessionEndedWaitsForTheNextSignIn) {
    signIn();
    // The 401 ends the session but says nothing about the run itself, so the run stays stored
    // while the token goes.
    boardServer.answer(protocol::runPath, Answer{401, envelope("401", "")});
    boards->sendRun("RUNR mine");
    settleAt(1);
    EXPECT_FALSE(game->getSignToken()) << "signed out as every 401 does";
    EXPECT_EQ(storedRuns().size(), 1u);
    EXPECT_EQ(boards->sending(), BoardMng::Sending::kept);
}

TEST_F(BoardFixture, StoredRunsThatDoNotReadAreDroppedAndTheRestKept) {
    // The space and the exclamation mark are not in the base64url alphabet, so the first run
    // cannot be decoded. It must not take the good one after it along.
    XmlIO::SetPrefs(BoardMng::kSaveKey,
                    RunUploadData{{KeptRun{"not base64url!", ""}, KeptRun{protocol::toBase64Url("RUNR fine"), ""}}});
    boards->gameObject().setActive(false);
    boards->gameObject().setActive(true);
    ASSERT_EQ(boards->keptRuns().size(), 1u);
    EXPECT_EQ(protocol::fromBase64Url(boards->keptRuns()[0].replay), "RUNR fine");
    // One run is there already and seven more make eight, above the limit. New runs go to the end
    // and the front is cut, so "RUNR 6" is last. The player is signed out, so no upload takes any
    // away.
    for (int i = 0; i < 7; ++i) boards->sendRun("RUNR " + std::to_string(i));
    EXPECT_EQ(boards->keptRuns().size(), BoardMng::kKeptRuns) << "the oldest make way";
    EXPECT_EQ(protocol::fromBase64Url(boards->keptRuns().back().replay), "RUNR 6");
}

// --- the end screen ---

/// The end screen of a best run whose replay the server takes as `run`; its board answers tell
/// `check` of it.
protocol::Board openEndOfABestRun(BoardFixture& world, const std::string& run, protocol::RunCheck check) {
    // The caller sets lastBest first, because the screen takes the run to send from it. Both
    // answers are in place before the screen opens, and settleAt(1) waits for the upload alone.
    // The board is returned so that a test can change the check and serve it again.
    world.signIn();
    world.boardServer.answer(protocol::runPath, Answer{200, R"({"status":"200","data":{"run":")" + run + R"("}})"});
    protocol::Board board = boardOf("all", 1);
    board.sent = protocol::SentRun{run, check, 0};
    world.boardServer.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(board)});
    UIEnd::show();
    world.step();
    world.settleAt(1);
    EXPECT_NE(UIEnd::Instance(), nullptr);
    return board;
}

TEST_F(BoardFixture, TheEndScreenOfABestRunSaysItWasSentAndThenWhetherItWasVerified) {
    boards->lastBest = [] { return std::optional<std::string>("RUNR the best"); };
    protocol::Board board = openEndOfABestRun(*this, "r-9", protocol::RunCheck::queued);
    ASSERT_NE(UIEnd::Instance(), nullptr);
    // The same text object is read through the whole test, so the screen must stay open and change
    // its line in place.
    const engine::ui::Text& line = *UIEnd::Instance()->txtSent;
    EXPECT_EQ(line.text(), "Đã gửi kỷ lục, đang chờ xác nhận…");
    // Asked again while the screen is open: still queued, then verified.
    step(60 * 3);
    // The upload was the first request; the second is the board, asked for news of the run. It
    // still says queued, so the line stays as it was.
    settleAt(2);
    EXPECT_EQ(line.text(), "Đã gửi kỷ lục, đang chờ xác nhận…");
    // The distance shown is the one the server verified, 2417, and it comes with the check, not
    // from the game's own count.
    board.sent = protocol::SentRun{"r-9", protocol::RunCheck::verified, 2417};
    boardServer.answer(protocol::leaderboardPath, Answer{200, protocol::writeBoardAnswer(board)});
    step(60 * 6);
    settleAt(3);
    EXPECT_EQ(line.text(), "Kỷ lục đã xác nhận: 2417 mét");
    const auto forms = boardServer.formsTo(protocol::leaderboardPath);
    // One upload and two board requests make up the three that were awaited.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0][1].second, "all");
}

TEST_F(BoardFixture, TheEndScreenTellsARefusedCheckAndSaysNothingAfterAnOrdinaryRun) {
    // The hook captures this variable by reference, so the reset further down changes what the
    // next end screen is told without setting a new hook.
    std::optional<std::string> best = "RUNR claims too much";
    boards->lastBest = [&best] { return best; };
    openEndOfABestRun(*this, "r-3", protocol::RunCheck::refused);
    step(60 * 3);
    settleAt(2);
    EXPECT_EQ(UIEnd::Instance()->txtSent->text(), "Kỷ lục không được xác nhận");
    UIEnd::Close();
    step(2);
    // With no best run there is nothing to send, and the line must be empty, not left with the
    // refusal of the run before.
    best.reset();
    UIEnd::show();
    step(3);
    EXPECT_EQ(UIEnd::Instance()->txtSent->text(), "");
}

}  // namespace
