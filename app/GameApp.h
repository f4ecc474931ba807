#pragma once

#include "app/CommandLine.h"

/// Builds the engine and the game's scene, runs the loop, prints the summary when asked.
/// Returns the process's exit code.
int runGame(const CommandLine& options);
