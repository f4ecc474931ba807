#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "protocol/ReplayFile.h"

/// A replay this game can play, or why not in words: a file that does not read, one of
/// another format version, another game version or other content is refused, never played
/// wrong.
struct ReplayCheck {
    std::optional<protocol::Replay> replay;
    std::string error;
};

/// The replay in `bytes`, checked against this game's version and content.
ReplayCheck checkReplay(std::span<const std::uint8_t> bytes);
/// The same for the file at `path` (a file that cannot be read is refused too).
ReplayCheck checkReplayFile(const std::filesystem::path& path);
