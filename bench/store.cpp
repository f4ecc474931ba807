// The save store on the real filesystem: a game record saved and loaded through the settings
// store (each save a durable transaction), and the store's cold open with its integrity check.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/SettingsStore.h"
#include "game/records/GameData.h"
#include "io/XmlIO.h"

namespace {

/// A folder on the disk the game saves to (not a memory file system), removed afterwards.
struct BenchFolder {
    std::filesystem::path path;
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
};

GameData playedGame() {
    GameData game;
    game.players = {0, 1, 2, 3, 4};
    game.tutorial = "done";
    game.coin = 12345;
    game.gem = 67;
    game.point = 890123;
    game.meter = 456789;
    game.player = 3;
    return game;
}

void SaveGameData(benchmark::State& state) {
    const BenchFolder folder;
    auto store = engine::SettingsStore::open(folder.path);
    engine::SettingsStore::install(store.get());
    GameData game = playedGame();
    for (auto _ : state) {
        ++game.coin;
        XmlIO::SetPrefs("game_data", game);
    }
    engine::SettingsStore::install(nullptr);
}
BENCHMARK(SaveGameData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The save points of an idle game: the same text again, which the store skips (no transaction, no flush).
void SaveUnchangedGameData(benchmark::State& state) {
    const BenchFolder folder;
    auto store = engine::SettingsStore::open(folder.path);
    engine::SettingsStore::install(store.get());
    const GameData game = playedGame();
    XmlIO::SetPrefs("game_data", game);
    for (auto _ : state) XmlIO::SetPrefs("game_data", game);
    engine::SettingsStore::install(nullptr);
}
BENCHMARK(SaveUnchangedGameData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void LoadGameData(benchmark::State& state) {
    const BenchFolder folder;
    auto store = engine::SettingsStore::open(folder.path);
    engine::SettingsStore::install(store.get());
    XmlIO::SetPrefs("game_data", playedGame());
    for (auto _ : state) benchmark::DoNotOptimize(XmlIO::GetPrefs<GameData>("game_data"));
    engine::SettingsStore::install(nullptr);
}
BENCHMARK(LoadGameData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ColdOpen(benchmark::State& state) {
    const BenchFolder folder;
    {
        auto store = engine::SettingsStore::open(folder.path);
        for (const char* key : {"game_data", "hat_data", "sign_data", "audio_data", "quest_data", "daily_data"})
            store->set(key, std::string(600, 'x'));
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::SettingsStore::open(folder.path));
}
BENCHMARK(ColdOpen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
