#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine::store {

// The store's last good copy: a whole database written with SQLite's online backup beside the
// store, and read back whole when the store is damaged.

/// Copies the database `source` to `target`: written to `target` + ".new" first, flushed, then
/// renamed over `target`, so a copy is always whole. False with `error` set when it could not.
bool backupTo(sqlite3* source, const std::filesystem::path& target, std::string& error);

/// The value under `key` in the copy at `copy`; absent when there is none or it cannot be read.
std::optional<std::string> copiedValue(const std::filesystem::path& copy, std::string_view key);

/// Every row of the copy at `copy`, when it exists and reads whole (its integrity check passes).
std::optional<std::map<std::string, std::string>> intactRows(const std::filesystem::path& copy);

}  // namespace engine::store
