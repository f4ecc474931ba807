#include "server/RateLimiter.h"

#include <iterator>

namespace server {

namespace {

/// Past this many keys, windows that have run out are dropped, so memory stays bounded
/// by the keys active within one window.
constexpr std::size_t pruneAbove = 10000;

}  // namespace

std::optional<int> MemoryCounters::take(const std::string& key, const int limit, const std::int64_t windowSeconds,
                                        const std::int64_t now) {
    const std::lock_guard lock(mutex_);
    if (windows_.size() > pruneAbove)
        for (auto it = windows_.begin(); it != windows_.end();)
            it = now - it->second.start >= it->second.seconds ? windows_.erase(it) : std::next(it);
    Window& window = windows_[key];
    if (window.count == 0 || now - window.start >= windowSeconds) window = {.start = now, .seconds = windowSeconds, .count = 0};
    if (window.count >= limit) return std::nullopt;
    return ++window.count;
}

void MemoryCounters::giveBack(const std::string& key) {
    const std::lock_guard lock(mutex_);
    if (const auto it = windows_.find(key); it != windows_.end() && it->second.count > 0) --it->second.count;
}

void MemoryCounters::clear(const std::string& key) {
    const std::lock_guard lock(mutex_);
    windows_.erase(key);
}

}  // namespace server
