#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The whole content of a file; absent when it cannot be opened or read.
std::optional<std::string> readFile(const std::filesystem::path& path);

/// Replaces the file with `content` in one step: written to a temporary file beside it,
/// synced, then renamed over it, so a reader or a crash sees the old file or the new one.
/// False (with the reason in `error`) when the file could not be written.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

}  // namespace engine
