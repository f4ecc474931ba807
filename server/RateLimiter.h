#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

/// Counts attempts per key in fixed windows, a key's window starting at its first attempt.
/// An attempt is counted before the work it guards (a password check), so attempts made at
/// once cannot all pass a limit they share. Thread-safe.
class AttemptCounters {
public:
    virtual ~AttemptCounters() = default;

    /// Counts one attempt unless the key already has `limit` in its window of `windowSeconds`
    /// at `now`: the key's count with this attempt, or nothing when refused.
    virtual std::optional<int> take(const std::string& key, int limit, std::int64_t windowSeconds, std::int64_t now) = 0;
    /// Takes back one attempt (a login that succeeded does not count as a failure).
    virtual void giveBack(const std::string& key) = 0;
    /// Forgets the key.
    virtual void clear(const std::string& key) = 0;
};

/// Counters kept in this process only (each server process has its own).
class MemoryCounters final : public AttemptCounters {
public:
    std::optional<int> take(const std::string& key, int limit, std::int64_t windowSeconds, std::int64_t now) override;
    void giveBack(const std::string& key) override;
    void clear(const std::string& key) override;

private:
    struct Window {
        std::int64_t start = 0;
        std::int64_t seconds = 0;
        int count = 0;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace server
