/*
 * Maps a Unix time to board keys. boardsOfRun and boardKey share dayKey and weekKey, so a run sent
 * and a board asked for within one UTC day or week get equal strings.
 */
#include "server/BoardPeriods.h"

#include "protocol/Requests.h"
#include "server/Requests.h"

namespace server {

namespace {

constexpr std::int64_t secondsPerDay = 24 * 60 * 60;

std::string dayText(const std::int64_t day) { return Requests::utcDay(day * secondsPerDay); }

/// Days since 1970-01-01, rounded down (a time before it is on an earlier day).
std::int64_t dayOf(const std::int64_t time) {
    // Plain division rounds toward zero and would put -1 on day 0; this branch gives -((1 + 86399)
    // / 86400) = -1.
    return time >= 0 ? time / secondsPerDay : -((-time + secondsPerDay - 1) / secondsPerDay);
}

std::string dayKey(const std::int64_t time) { return "day:" + dayText(dayOf(time)); }

std::string weekKey(const std::int64_t time) {
    const std::int64_t day = dayOf(time);
    // The second modulo lifts a negative remainder: day -4, a Sunday, gives -1, then 6.
    const std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    return "week:" + dayText(day - sinceMonday);
}

}  // namespace

std::vector<std::string> boardsOfRun(const std::int64_t sentAt) {
    return {std::string(protocol::boardAll), dayKey(sentAt), weekKey(sentAt)};
}

std::optional<std::string> boardKey(const std::string_view name, const std::int64_t now) {
    if (name == protocol::boardAll) return std::string(protocol::boardAll);
    if (name == protocol::boardDay) return dayKey(now);
    if (name == protocol::boardWeek) return weekKey(now);
    return std::nullopt;
}

}  // namespace server
