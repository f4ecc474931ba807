#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// The boards a run sent at Unix time `sentAt` enters: "all", its UTC day ("day:2027-01-15")
/// and its UTC week, named by its Monday ("week:2027-01-11").
std::vector<std::string> boardsOfRun(std::int64_t sentAt);

/// The key of the board the game asks for by name (protocol's boardDay, boardWeek, boardAll)
/// at Unix time `now`; nothing for another name.
std::optional<std::string> boardKey(std::string_view name, std::int64_t now);

}  // namespace server
