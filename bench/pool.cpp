// The pool's two hot paths: a request scanning 500 copies, and a return broadcast to 500.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/content/ContentLibrary.h"
#include "engine/loop/Engine.h"
#include "services/Pool.h"

namespace {

namespace fs = std::filesystem;

// A folder of two small templates and a pool already holding its 500 coins, built anew for each
// call of a benchmark function and outside the timed loop. Both benchmarks raise the return event;
// the first also asks for a member after each return.
struct PoolWorld {
    // The process id keeps two runs at the same time out of each other's folder, which the
    // destructor deletes whole.
    fs::path root = fs::temp_directory_path() / ("runner-bench-pool-" + std::to_string(::getpid()));
    engine::Engine engine;
    std::unique_ptr<engine::content::ContentLibrary> library;
    Pool* pool = nullptr;
    std::vector<engine::GameObject*> copies;

    PoolWorld() {
        fs::create_directories(root / "templates" / "run");
        // The temporary stream closes at the end of its statement, so both templates are on disk
        // before the library is built over the root.
        std::ofstream(root / "templates" / "run" / "coin.json") << "{}";
        std::ofstream(root / "templates" / "run" / "gem.json") << "{}";
        library = std::make_unique<engine::content::ContentLibrary>(root);
        engine::GameObject& object = engine.scene().createObject("pool");
        pool = &object.addComponent<Pool>();
        pool->poolCfg = std::make_shared<PoolCfg>();
        pool->poolCfg->isLoad = true;
        pool->poolCfg->paths = {"run"};
        pool->poolCfg->Load(*library);
        // 500 live copies: every request scans them all before making or reusing one.
        for (int i = 0; i < 500; ++i) copies.push_back(pool->GetMember({0, 0, 0}, "coin", true));
    }
    ~PoolWorld() { fs::remove_all(root); }
};

void BM_GetMemberScanning500(benchmark::State& state) {
    PoolWorld world;
    engine::GameObject* gem = world.pool->GetMember({0, 0, 0}, "gem", true);
    for (auto _ : state) {
        // The gem goes back before the next request, so each pass starts with one gem handed out.
        Eventon<PoolMemberOnReturn>::Trigger(PoolMemberOnReturn{engine::Ref<engine::Transform>(gem->transform())});
        gem = world.pool->GetMember({1, 2, 0}, "gem", true);
        benchmark::DoNotOptimize(gem);
    }
}
BENCHMARK(BM_GetMemberScanning500)->Unit(benchmark::kMicrosecond);

void BM_ReturnBroadcastTo500(benchmark::State& state) {
    PoolWorld world;
    // Created straight in the scene and not by the pool, so it is none of the copies.
    const engine::Ref<engine::Transform> stranger(world.engine.scene().createObject("stranger").transform());
    for (auto _ : state) Eventon<PoolMemberOnReturn>::Trigger(PoolMemberOnReturn{stranger});
}
BENCHMARK(BM_ReturnBroadcastTo500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
