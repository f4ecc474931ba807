/*
 * Supplies the local date and time from a replaceable source guarded by a mutex, or else from the
 * system clock.
 */
#include "engine/platform/LocalTime.h"

#include <ctime>
#include <mutex>

namespace engine {

namespace {
std::mutex sourceMutex;
std::function<DateTime()>& source() {
    static std::function<DateTime()> instance;
    return instance;
}

DateTime systemNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
}  // namespace

DateTime LocalTime::now() {
    std::function<DateTime()> override;
    {
        const std::lock_guard lock(sourceMutex);
        // Copied under the lock but called outside it, so a source may itself call setSource
        // without deadlock.
        override = source();
    }
    return override ? override() : systemNow();
}

void LocalTime::setSource(std::function<DateTime()> replacement) {
    const std::lock_guard lock(sourceMutex);
    source() = std::move(replacement);
}

}  // namespace engine
