#pragma once

// Where the picture tests write the frames they check: the folder RUNNER_PICTURES names, where
// they are kept to be looked at, or else a folder of the test's own that goes with it.

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path pictureFolder(const std::filesystem::path& ownFolder) {
    const char* const keep = std::getenv("RUNNER_PICTURES");
    return keep && *keep ? std::filesystem::path(keep) : ownFolder;
}
