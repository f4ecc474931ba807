#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine::store {

// Plain words about a path that cannot hold the settings store: what is wrong with which
// path, and what the player can do about it. Each answers absent when it sees nothing wrong.

/// The data folder: a file or a dangling link in its place, or a folder this user cannot write.
std::optional<std::string> folderProblem(const std::filesystem::path& folder);
/// The store file: a folder, a dangling link or another kind of non-file in its place, or a
/// file this user cannot write.
std::optional<std::string> fileProblem(const std::filesystem::path& file);
/// An open that failed for a reason other than damage: SQLite's primary code and words, put
/// as the player can act on them.
std::string openFailureWords(const std::filesystem::path& file, int sqliteCode, const std::string& sqliteWords);

}  // namespace engine::store
