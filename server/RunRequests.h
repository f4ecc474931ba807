#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/Replies.h"
#include "server/Store.h"

namespace server {

struct RunSettings {
    std::string checksum;
    int runsPerAccount = 6;  ///< runs one account may send per window
    std::int64_t runWindowSeconds = 60;
    std::int64_t boardCacheSeconds = 5;  ///< how long a board's top part is answered from memory
    std::function<std::int64_t()> clock;  ///< Unix seconds
};

/// The run, board and replay requests: a run sent is queued for the verifiers; a board is read
/// from its index (its top part kept a few seconds); only verified runs' replays go out.
/// Thread-safe; throws StoreError when storage fails.
class RunRequests {
public:
    RunRequests(Store& store, RunSettings settings);

    Reply run(std::string_view body);
    Reply leaderboard(std::string_view body);
    Reply replay(std::string_view body);

    /// How many lines a board's top part holds, and neighbours the caller sees on each side.
    static constexpr int topCount = 50;
    static constexpr int nearCount = 2;

private:
    /// The form of a request whose first field is the token, with the token's account; the
    /// form's refusal is set for a malformed form or a signed-out token.
    struct Caller {
        Fields form;
        std::int64_t account = 0;
        std::int64_t now = 0;
    };
    Caller caller(std::string_view body, std::span<const std::string_view> names) const;
    std::vector<BoardRow> top(const std::string& board, std::int64_t now);

    Store& store_;
    const RunSettings settings_;
    struct CachedTop {
        std::int64_t fetchedAt = 0;
        std::vector<BoardRow> rows;
    };
    std::mutex cacheMutex_;
    std::map<std::string, CachedTop, std::less<>> cache_;
};

}  // namespace server
