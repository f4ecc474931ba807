#include "app/Summary.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <ctime>
#include <sys/resource.h>

#include "app/RunStats.h"
#include "core/States.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"
#include "core/Singleton.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "meta/daily/DailyRewardData.h"
#include "meta/model/QuestMng.h"
#include "meta/spin/SpinData.h"
#include "services/Pool.h"
#include "ui/UIMng.h"

namespace {

long maxRssKb() {
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;  // kilobytes on Linux
}

/// A moment on the system clock as local time, "2027-01-03T16:40:02".
std::string localTimeText(std::chrono::system_clock::time_point moment) {
    const std::time_t time = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&time, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    return text.data();
}

}  // namespace

std::string runSummary(const engine::Engine& engine, const GameMng* manager, const RunStats* stats,
                       std::optional<std::chrono::steady_clock::time_point> started) {
    const engine::FrameStats& frameStats = engine.stats();
    const double frames = frameStats.frames > 0 ? static_cast<double>(frameStats.frames) : 1.0;
    nlohmann::json summary;
    summary["frames"] = frameStats.frames;
    summary["state"] = toString(manager ? manager->getGameState() : GameState::none);
    if (manager) {
        summary["coin"] = manager->getItem("coin");
        summary["gem"] = manager->getItem("gem");
        summary["total_meter"] = manager->getItem("meter");
        summary["best_meter"] = manager->getBestMeter();
        summary["run_coins"] = manager->getRunCoins();
        // The shop: worn and owned hats, the character in use and owned, held vehicles.
        summary["hat"] = manager->getUsingHat();
        summary["hats"] = manager->getHatData() ? manager->getHatData()->equips : std::vector<std::int32_t>{};
        summary["player"] = manager->getUsingPlayer();
        summary["players"] = manager->getGameData() ? manager->getGameData()->players : std::vector<std::int32_t>{};
        const std::optional<LimitData>& vehicles = manager->getVehicleData();
        summary["vehicles"] = vehicles && vehicles->items ? *vehicles->items : std::vector<std::int32_t>{};
        summary["min_saved_coin"] = manager->lowestSavedCoin();
        summary["rides"] = manager->rides();
        // The account: linked or not, and its public id (never the token).
        const std::optional<std::string> userId = manager->getUserId();
        summary["signed_in"] = userId.has_value() && manager->getSignToken().has_value();
        summary["user_id"] = userId.value_or("");
    }
    // The open dialogs' classes, bottom to top.
    nlohmann::json screens = nlohmann::json::array();
    if (const UIMng* const ui = UIMng::Instance())
        for (const std::string& name : ui->openDialogClasses()) screens.push_back(name);
    summary["screens"] = screens;
    // The day's quests, the seven-day calendar and the wheel.
    nlohmann::json collected = nlohmann::json::array();
    nlohmann::json pending = nlohmann::json::array();
    int rewarded = 0;
    if (const QuestMng* const quests = Singleton<QuestMng>::Ins()) {
        for (const QuestDataBase& entry : quests->questData.dataBases) {
            collected.push_back(entry.collected);
            if (entry.isReward) ++rewarded;
        }
        for (int index = 0; index < quests->getBases(); ++index) pending.push_back(quests->pendingOf(index));
    }
    summary["quests"] = collected;
    summary["quest_pending"] = pending;  // counted, not yet taken by the game server
    summary["quests_rewarded"] = rewarded;
    summary["daily_day"] = saveslot::load<DailyRewardData>(Cfg::dailyData).value_or(DailyRewardData{}).day;
    summary["spins"] = saveslot::load<SpinData>(Cfg::spinData).value_or(SpinData{}).spins;
    if (stats) {
        summary["meter"] = std::lround(stats->lastMeter);
        summary["runs"] = stats->runs;
        summary["deaths"] = stats->deaths;
        summary["end_screens"] = stats->endScreens;
        summary["rebuilds"] = stats->rebuilds;
        summary["rushes"] = stats->rushes;
        summary["magnets"] = stats->magnets;
        summary["pool_excess"] = stats->poolExcess();
        summary["combos_seen"] = stats->combosSeen.size();
    }
    summary["pool_copies"] = Pool::memberCount();
    // CPU time of every thread of the process (loop, drawing, helpers, audio) in frames.
    summary["cpu_us_per_frame"] = frameStats.cpuSeconds * 1e6 / frames;
    // Wall time of the physics stage: it counts time the thread was descheduled too, so it
    // grows on a busy machine for the same work.
    summary["physics_us_per_frame"] = frameStats.physicsSeconds * 1e6 / frames;
    // The simulation's own cost: the loop thread's CPU time in frames without its render
    // stage (the audio mixer's thread and the drawing threads are not the simulation).
    summary["sim_us_per_frame"] = (frameStats.mainThreadSeconds - frameStats.renderSeconds) * 1e6 / frames;
    // The loop thread's CPU time in its render stage: recording the frame's calls (and any
    // part it draws itself before SDL draws on the window, see sdl_draws), not the drawing
    // threads' work.
    summary["render_us_per_frame"] = frameStats.renderSeconds * 1e6 / frames;
    // Times SDL was handed the window while the engine drew the frame: each waited for the
    // frame being drawn and drew the canvas's calls on the loop thread (a screenshot is one).
    if (engine::RenderService* const render = engine::RenderService::instance())
        if (const engine::Renderer* const renderer = render->renderer()) summary["sdl_draws"] = renderer->sdlDraws();
    // How fast a whole run went, readable from outside: the real time spent in frames and
    // the frames per second of it.
    summary["wall_s"] = frameStats.wallSeconds;
    summary["fps"] = frameStats.wallSeconds > 0.0 ? static_cast<double>(frameStats.frames) / frameStats.wallSeconds : 0.0;
    if (started && frameStats.frames > 0)
        summary["start_ms"] = std::chrono::duration<double, std::milli>(frameStats.firstFrameEnd - *started).count();
    summary["max_rss_kb"] = maxRssKb();
    // Saves: the records whose last change has not reached the disk, and when a write last failed.
    nlohmann::json unsaved = nlohmann::json::array();
    nlohmann::json lastFailed = nullptr;
    if (const engine::SettingsStore* const store = engine::SettingsStore::current()) {
        for (const std::string& key : store->unsavedKeys()) unsaved.push_back(key);
        if (const auto failed = store->lastFailure()) lastFailed = localTimeText(*failed);
    }
    summary["unsaved"] = unsaved;
    summary["last_failed_save"] = lastFailed;
    return summary.dump();
}
