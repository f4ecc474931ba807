#pragma once

#include <string>

namespace engine {
class Engine;
}
class GameMng;
class RunStats;

/// The one-line JSON summary of a run, printed last by --summary.
std::string runSummary(const engine::Engine& engine, const GameMng* manager, const RunStats* stats);
