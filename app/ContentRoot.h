#pragma once

#include <filesystem>

/// The folder holding the game's content: $RUNNER_CONTENT_DIR when set, else the installed
/// content beside the program, else (for a program in its build tree) the source tree's.
std::filesystem::path contentRoot();
