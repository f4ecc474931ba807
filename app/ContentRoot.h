#pragma once

#include <filesystem>

/// The folder holding the game's content: $RUNNER_CONTENT_DIR when set, else the content
/// folder of the source tree the game was built from.
std::filesystem::path contentRoot();
