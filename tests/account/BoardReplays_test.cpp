// The board's side of the run's replays: the local best runs read from the data folder's
// shelf, and a replay played only when this game can play it exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../ui/ScreenFixture.h"
#include "account/board/BoardReplays.h"
#include "core/Eventon.h"
#include "game/replay/ContentHash.h"
#include "game/replay/ReplayPlayRequest.h"
#include "game/replay/ReplayShelf.h"
#include "protocol/GameVersion.h"
#include "protocol/ReplayFile.h"

namespace {

/// A replay this game plays, claiming `meter` metres.
std::vector<std::uint8_t> replayOf(std::int32_t meter, std::string gameVersion = std::string(protocol::gameVersion())) {
    protocol::Replay replay;
    replay.gameVersion = std::move(gameVersion);
    // Taken from the running game rather than written as a constant, so the replay still matches
    // when the content changes.
    replay.contentHash = runContentHash();
    replay.events = {{10, protocol::ReplayInput::press, protocol::ReplayStage::beforePhysics}};
    replay.claim.meter = meter;
    replay.claim.deaths = 1;
    // The death and the end fall on the same step, after the single press.
    replay.claim.deathStep = 600;
    replay.claim.endStep = 600;
    return protocol::writeReplay(replay);
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

struct BoardReplays : screen_test::ScreenFixture {
    // The bytes of each play request, copied so that they can be compared after the event is over.
    std::vector<std::vector<std::uint8_t>> requested;

    void onPlay(const ReplayPlayRequest& request) { requested.push_back(request.bytes); }

    BoardReplays() { Eventon<ReplayPlayRequest>::subscribe(Eventon<ReplayPlayRequest>::Delegate::of<&BoardReplays::onPlay>(this)); }
    ~BoardReplays() override {
        // The delegate holds a pointer to this fixture, so it must be gone before the fixture is.
        Eventon<ReplayPlayRequest>::unsubscribe(Eventon<ReplayPlayRequest>::Delegate::of<&BoardReplays::onPlay>(this));
    }
};

TEST_F(BoardReplays, OnlyAReplayThisGameCanPlayIsAskedToPlay) {
    struct Case {
        const char* what;
        std::string replay;
        // The message expected back; empty means the replay is accepted and asked to play.
        std::string refusal;
    };
    std::string otherFormat = textOf(replayOf(100));
    // The byte's value becomes 9, not the character '9'. The rest stays whole, so the refusal must
    // speak of another version and not of damage.
    otherFormat[4] = 9;  // the format version byte, after the magic
    for (const Case& c : {Case{"another game version", textOf(replayOf(100, "0.0.1")), kReplayOfAnotherVersion},
                          Case{"another format", otherFormat, kReplayOfAnotherVersion},
                          Case{"cut short", textOf(replayOf(100)).substr(0, 20), BoardMng::kReplayDamaged},
                          Case{"not a replay", "<html>gateway</html>", BoardMng::kReplayDamaged},
                          Case{"this game's", textOf(replayOf(100)), ""}}) {
        SCOPED_TRACE(c.what);
        // The list outlives a case, so without this an earlier request would be counted again.
        requested.clear();
        EXPECT_EQ(playReplay(c.replay), c.refusal);
        // A refused replay must publish nothing; an accepted one exactly one request.
        EXPECT_EQ(requested.size(), c.refusal.empty() ? 1u : 0u);
        if (!requested.empty()) {
            // The bytes must arrive unchanged, not written anew from the parsed replay.
            EXPECT_EQ(textOf(requested[0]), c.replay);
        }
    }
}

TEST_F(BoardReplays, TheLocalBestRunsAreTheShelfsEachOnceTheFarthestFirst) {
    EXPECT_TRUE(localBestRuns(*game).empty()) << "no shelf without a data folder";
    ReplayShelf shelf(temp.path());
    // The 900 m run is shelved in both roles, yet must be listed once. After the three good runs
    // the list is 1500, 900, 400, whatever order they were kept in.
    ASSERT_TRUE(shelf.keep(replayOf(900), 900, true));  // the best, and a last run
    ASSERT_TRUE(shelf.keep(replayOf(400), 400, true));
    ASSERT_TRUE(shelf.keep(replayOf(1500), 1500, true));  // the new best
    const std::vector<std::uint8_t> damaged{'R', 'U', 'N'};
    // The shelf takes these three bytes without checking them; it is the listing that must leave
    // them out, so four kept replays give three runs.
    ASSERT_TRUE(shelf.keep(damaged, 0, true));
    // A second shelf object on the same folder: the game has to find the runs on disk, not in the
    // first object's memory.
    game->replays().keepOn(ReplayShelf(temp.path()));
    const std::vector<BoardMng::LocalRun> runs = localBestRuns(*game);
    // Fatal, since the checks below index up to the third run.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].meter, 1500);
    EXPECT_EQ(runs[0].label, "Kỷ lục");
    EXPECT_EQ(runs[0].replay, textOf(replayOf(1500)));
    EXPECT_EQ(runs[1].meter, 900);
    EXPECT_EQ(runs[2].meter, 400);
    EXPECT_EQ(runs[2].label, "Lượt gần đây");
}

}  // namespace
