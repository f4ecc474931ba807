#pragma once

#include <chrono>

#include "app/CommandLine.h"

/// Builds the engine and the game's scene, runs the loop, prints the summary when asked.
/// `started` is when the process started (the summary's start-to-first-frame time).
/// Returns the process's exit code.
int runGame(const CommandLine& options, std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());
