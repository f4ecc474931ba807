#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine::content {

/// Deeper JSON than this is refused: no content needs it, and the readers and error messages
/// that walk a value recurse.
inline constexpr int kMaxJsonDepth = 128;

/// Parses `text` as JSON no deeper than kMaxJsonDepth. Absent on failure, with the reason
/// (where and why) in `error`.
std::optional<nlohmann::json> parseJsonBounded(std::string_view text, std::string& error);

}  // namespace engine::content
