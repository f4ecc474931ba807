#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

#include "engine/content/ContentError.h"

namespace engine::content {

/// Parses a whole JSON file. On failure records one error against the file: unreadable, or
/// malformed (with nlohmann's line and column).
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, ContentErrors& errors);

}  // namespace engine::content
