#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

/// One line of a board: an account's best verified run on it.
struct BoardEntry {
    std::int64_t rank = 0;  ///< 1 is the best; equal metres rank the earlier verified run first
    std::string name;       ///< the account's name as stored
    std::int64_t meter = 0;
    std::string run;   ///< the run's id, for replayPath
    std::string hash;  ///< replayHash of the run's replay
};

/// Where the caller's last sent run stands.
enum class RunCheck { queued, verified, refused };

struct SentRun {
    std::string run;
    RunCheck check = RunCheck::queued;
    std::int64_t meter = 0;  ///< the verified distance; 0 until verified
};

/// The answer's data on leaderboardPath: {"board": "day", "top": [...], "own": {...},
/// "near": [...], "sent": {"run": ..., "check": "queued"|"verified"|"refused", "meter": N}}.
/// Entries are objects {"rank", "name", "meter", "run", "hash"}; "own" and "sent" are absent
/// when the caller has none.
struct Board {
    std::string board;              ///< boardDay, boardWeek or boardAll
    std::vector<BoardEntry> top;    ///< the best 50 at most, best first
    std::optional<BoardEntry> own;  ///< the caller's own entry on this board
    std::vector<BoardEntry> near;   ///< the entries just above and below the caller's, its own included
    std::optional<SentRun> sent;    ///< the caller's last sent run, on any board
};

/// The answer's data on replayPath: {"run": ..., "replay": base64url, "hash": ...}.
struct ReplayDownload {
    std::string run;
    std::string replay;  ///< base64url without padding, as sent
    std::string hash;
};

/// The whole answer, {"status": "200", "message": "", "data": {...}}; invalid UTF-8 in a name
/// is replaced, never thrown.
std::string writeBoardAnswer(const Board& board);
std::string writeReplayAnswer(const ReplayDownload& download);

/// Read the data of an answer body; nothing when the body, its "data" or a member is not of
/// the shape above (the status and message are read with readAnswer).
std::optional<Board> readBoard(std::string_view body);
std::optional<ReplayDownload> readReplayDownload(std::string_view body);

std::string_view runCheckText(RunCheck check);
std::optional<RunCheck> runCheckOf(std::string_view text);

}  // namespace protocol
