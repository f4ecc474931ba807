#pragma once

#include <optional>
#include <string>
#include <vector>

#include "account/board/BoardMng.h"

class GameMng;

/// The leaderboard's side of the run's replays, as the game ships it: what the board manager
/// is handed by the scene wiring.

/// The replay of the run that just ended when it went past the best; nothing in a playback.
std::optional<std::string> lastBestReplay(const GameMng& manager);

/// The best run and the last runs kept in the data folder, each once, the farthest first;
/// files that do not read as replays are left out.
std::vector<BoardMng::LocalRun> localBestRuns(const GameMng& manager);

/// Asks the app to play `replay` in the window; why not, in the player's words, when this game
/// cannot play it (damaged, or of another version or other content), and empty when it plays.
std::string playReplay(const std::string& replay);

/// What the player is told of a replay this game refuses.
inline constexpr const char* kReplayOfAnotherVersion = "Lượt chạy của phiên bản khác,\nkhông xem được !";
