/*
 * Each key maps to one window holding a start time and a count, and one mutex guards the map. The
 * public methods take the lock and then call the `Locked` helpers, which expect it to be held
 * already. The caller supplies the time.
 */
#include "server/RateLimiter.h"

#include <iterator>

namespace server {

namespace {

/// Past this many keys, windows that have run out are dropped, so memory stays bounded
/// by the keys active within one window.
constexpr std::size_t pruneAbove = 10000;

}  // namespace

RateLimiter::RateLimiter(const int limit, const std::int64_t windowSeconds)
    : limit_(limit), windowSeconds_(windowSeconds) {}

bool RateLimiter::blockedLocked(const std::string& key, const std::int64_t now) const {
    const auto it = windows_.find(key);
    // With a limit of 5 and a window of 900 seconds begun at 1000, five events block the key
    // through 1899; at 1900 it is free again.
    return it != windows_.end() && now - it->second.start < windowSeconds_ && it->second.count >= limit_;
}

void RateLimiter::recordLocked(const std::string& key, const std::int64_t now) {
    if (windows_.size() > pruneAbove)
        for (auto it = windows_.begin(); it != windows_.end();)
            it = now - it->second.start >= windowSeconds_ ? windows_.erase(it) : std::next(it);
    Window& window = windows_[key];
    // A count of 0 marks an entry just created by `operator[]`, so its window starts now.
    if (window.count == 0 || now - window.start >= windowSeconds_) window = {.start = now, .count = 0};
    ++window.count;
}

bool RateLimiter::blocked(const std::string& key, const std::int64_t now) const {
    const std::lock_guard lock(mutex_);
    return blockedLocked(key, now);
}

void RateLimiter::record(const std::string& key, const std::int64_t now) {
    const std::lock_guard lock(mutex_);
    recordLocked(key, now);
}

bool RateLimiter::take(const std::string& key, const std::int64_t now) {
    // One lock spans check and count, so two threads cannot both take the last place.
    const std::lock_guard lock(mutex_);
    if (blockedLocked(key, now)) return false;
    recordLocked(key, now);
    return true;
}

void RateLimiter::clear(const std::string& key) {
    const std::lock_guard lock(mutex_);
    windows_.erase(key);
}

}  // namespace server
