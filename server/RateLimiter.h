#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

/// Counts events per key in fixed windows: at most `limit` per `windowSeconds`, the window
/// starting at a key's first event. Counters live in this process only. Thread-safe.
class RateLimiter {
public:
    RateLimiter(int limit, std::int64_t windowSeconds);

    /// True when the key has used up its window at `now`.
    bool blocked(const std::string& key, std::int64_t now) const;
    /// Counts one event.
    void record(const std::string& key, std::int64_t now);
    /// Counts one event unless the key is blocked; false when it is.
    bool take(const std::string& key, std::int64_t now);
    /// Forgets the key (a successful login clears its failures).
    void clear(const std::string& key);

private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };
    bool blockedLocked(const std::string& key, std::int64_t now) const;
    void recordLocked(const std::string& key, std::int64_t now);

    const int limit_;
    const std::int64_t windowSeconds_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace server
