#pragma once

#include <filesystem>

#include "protocol/ReplayFile.h"

/// The BLAKE2b-256 digest of the content a run's simulation reads: the course, runner, run and
/// effect templates, their animations and the catalogues they come from. Screens, pictures
/// and sounds are left out: they change what a run looks like, not what it gives.
///
/// Each file adds its path under `contentRoot`, its size and its bytes, in path order. A file
/// that cannot be read adds its path and a size of -1, so that the digest still differs.
protocol::ContentHash contentHashOf(const std::filesystem::path& contentRoot);

/// contentHashOf the game's content folder, worked out once per process.
const protocol::ContentHash& runContentHash();
