/*
 * Carries run replays between the game manager, which keeps them as bytes, and the leaderboard,
 * which holds them as strings. Reading the last best or the kept runs copies the bytes out, so the
 * results do not depend on the manager afterwards. Playing goes the other way: the replay is
 * checked first, and only one that passes is sent on as an event.
 */
#include "account/board/BoardReplays.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "core/App.h"
#include "core/Eventon.h"
#include "game/GameMng.h"
#include "game/replay/ReplayCheck.h"
#include "game/replay/ReplayPlayRequest.h"
#include "protocol/ReplayFile.h"

namespace {

constexpr const char* kBestLabel = "Kỷ lục";
constexpr const char* kRunLabel = "Lượt gần đây";

// Only a view: the string must outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<std::string> lastBestReplay(const GameMng& manager) {
    const RunReplays& replays = manager.replays();
    if (manager.isPlayback() || !replays.lastWasNewBest() || replays.lastReplay().empty()) return std::nullopt;
    return std::string(replays.lastReplay().begin(), replays.lastReplay().end());
}

std::vector<BoardMng::LocalRun> localBestRuns(const GameMng& manager) {
    const ReplayShelf* const shelf = manager.replays().shelf();
    if (!shelf) return {};
    std::vector<BoardMng::LocalRun> runs;
    const auto add = [&runs](const std::vector<std::uint8_t>& bytes, const char* label) {
        std::string replay(bytes.begin(), bytes.end());
        const bool known = std::any_of(runs.begin(), runs.end(), [&replay](const BoardMng::LocalRun& run) {
            return run.replay == replay;
        });
        // Compared byte for byte. The best goes in first, so when it is also among the last runs
        // it stays once, labelled as the best.
        if (known) return;
        const protocol::ReplayRead read = protocol::readReplay(bytes);
        if (!read.replay) return;
        runs.push_back(BoardMng::LocalRun{read.replay->claim.meter, label, std::move(replay)});
    };
    if (const std::optional<std::vector<std::uint8_t>> best = shelf->best()) add(*best, kBestLabel);
    for (const std::vector<std::uint8_t>& run : shelf->lastRuns()) add(run, kRunLabel);
    // Distances 900 (the best), 400 and 650 come out as 900, 650, 400; on a tie the stable sort
    // leaves the best ahead of a recent run.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const BoardMng::LocalRun& a, const BoardMng::LocalRun& b) { return a.meter > b.meter; });
    return runs;
}

std::string playReplay(const std::string& replay) {
    const ReplayCheck check = checkReplay(bytesOf(replay));
    if (!check.replay) {
        App::LogWarning("board: a replay not played: " + check.error);
        // One that reads whole is of another format, game version or content; else it is damaged.
        const protocol::ReplayRead read = protocol::readReplay(bytesOf(replay));
        return read.replay || read.otherFormat ? kReplayOfAnotherVersion : BoardMng::kReplayDamaged;
    }
    // The request owns a copy of the bytes, so the caller's string may go once this returns.
    Eventon<ReplayPlayRequest>::Trigger(ReplayPlayRequest{std::vector<std::uint8_t>(replay.begin(), replay.end())});
    return {};
}
