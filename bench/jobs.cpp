// The batch mover's parallel step: 10,000 transforms moved towards their targets.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/jobs/MoveTowards.h"
#include "engine/loop/Engine.h"

namespace {

void moveBench(benchmark::State& state, unsigned workers) {
    engine::Engine engine;
    engine::JobSystem jobs(workers);
    engine::GameObject& piece = engine.scene().createObject("piece");
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < 10000; ++i)
        transforms.push_back(&engine.scene().createObject("item", &piece.transform()).transform());
    std::vector<engine::Vec3> targets(transforms.size(), engine::Vec3{1e6f, 1e6f, 0});
    const std::vector<float> speeds(transforms.size(), 0.01f);
    for (auto _ : state) engine::moveTowardsInParallel(jobs, transforms, targets, speeds);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(transforms.size()));
}

void BM_MoveOneThread(benchmark::State& state) { moveBench(state, 0); }
void BM_MoveParallel(benchmark::State& state) { moveBench(state, engine::JobSystem::defaultWorkers()); }
BENCHMARK(BM_MoveOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveParallel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
