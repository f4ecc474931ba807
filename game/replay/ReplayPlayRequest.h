#pragma once

#include <cstdint>
#include <vector>

/// Asks for a replay to be played in the window (a board entry's play button publishes it
/// on Eventon<ReplayPlayRequest>; the app handles it). The game in progress is left with its
/// progress saved, the replay plays in a scene of its own that never reads or writes the
/// saves, and the intro comes back when it ends. Bytes that checkReplay refuses play nothing
/// (the reason is logged).
struct ReplayPlayRequest {
    std::vector<std::uint8_t> bytes;
};
