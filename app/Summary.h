#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {
class Engine;
}
class GameMng;
class RunStats;

/// The one-line JSON summary of a run, printed last by --summary. With `started` (when the
/// process started) it holds the time from start to the first frame.
std::string runSummary(const engine::Engine& engine, const GameMng* manager, const RunStats* stats,
                       std::optional<std::chrono::steady_clock::time_point> started = std::nullopt);
