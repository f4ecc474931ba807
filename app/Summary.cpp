#include "app/Summary.h"

#include <nlohmann/json.hpp>

#include "core/States.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"

std::string runSummary(const engine::Engine& engine, const GameMng* manager) {
    const engine::FrameStats& stats = engine.stats();
    const double frames = stats.frames > 0 ? static_cast<double>(stats.frames) : 1.0;
    nlohmann::json summary;
    summary["frames"] = stats.frames;
    summary["state"] = toString(manager ? manager->getGameState() : GameState::none);
    summary["cpu_us_per_frame"] = stats.cpuSeconds * 1e6 / frames;
    return summary.dump();
}
