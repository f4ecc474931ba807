#pragma once

#include <filesystem>
#include <string>

/// What one run of the snapshot tool is asked.
struct SnapRun {
    std::filesystem::path settings;  ///< the JSON file of the tool's fields
    std::filesystem::path content;   ///< the content root (templates, art); the data folder written under
    std::filesystem::path data;      ///< the application's data folder the pictures go under; empty: `content`
    bool window = false;             ///< a window and the user's space key, instead of headless
};

/// Builds the tool's scene (a camera, the pool over the templates' folder, the tool) and runs
/// it: headless, one space press is made for the user and the run ends once every template
/// is photographed. Returns the process's exit code; errors go to standard error.
int runSnapshot(const SnapRun& run);
