#pragma once

#include <cstdint>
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
/// An open that failed for a reason other than damage: SQLite's primary code and words, the
/// system's error behind them (0 when none is known) and the free bytes of the disk (absent
/// when unknown), put as the player can act on them. A full disk is told as one, whatever
/// SQLite called it; a store is never to be moved aside unless it reads damaged.
std::string openFailureWords(const std::filesystem::path& file, int sqliteCode, const std::string& sqliteWords,
                             int systemErrno, std::optional<std::uintmax_t> freeBytes);
/// The bytes this user may still write on the disk holding `folder`; absent when unknown.
std::optional<std::uintmax_t> freeBytes(const std::filesystem::path& folder);
/// Below this many free bytes a disk counts as full.
inline constexpr std::uintmax_t kFullDiskBytes = 1 << 20;

}  // namespace engine::store
