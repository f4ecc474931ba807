// The batch mover's step at several batch sizes, on one thread and on the worker pool, to
// find where the workers start to pay (engine::kMoveInlineBelow). Both call the raw job
// system directly, in ranges of 16, so that the inline shortcut does not hide the cost of
// waking the workers.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/jobs/MoveTowards.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Transform.h"

namespace {

void moveBench(benchmark::State& state, unsigned workers) {
    engine::Engine engine;
    engine::JobSystem jobs(workers);
    engine::GameObject& piece = engine.scene().createObject("piece");
    std::vector<engine::Transform*> transforms;
    const auto count = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < count; ++i)
        transforms.push_back(&engine.scene().createObject("item", &piece.transform()).transform());
    const std::vector<engine::Vec3> targets(transforms.size(), engine::Vec3{1e6f, 1e6f, 0});
    const std::vector<float> speeds(transforms.size(), 0.01f);
    for (auto _ : state) {
        jobs.parallelFor(count, 16, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                transforms[i]->setPositionInBatch(engine::moveTowards(transforms[i]->position(), targets[i], speeds[i]));
        });
        engine::Transform::noteChange();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(count));
}

void BM_MoveOneThread(benchmark::State& state) { moveBench(state, 0); }
void BM_MoveParallel(benchmark::State& state) { moveBench(state, engine::JobSystem::defaultWorkers()); }
void BM_MoveTowardsInParallel(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject& piece = engine.scene().createObject("piece");
    std::vector<engine::Transform*> transforms;
    for (long i = 0; i < state.range(0); ++i)
        transforms.push_back(&engine.scene().createObject("item", &piece.transform()).transform());
    const std::vector<engine::Vec3> targets(transforms.size(), engine::Vec3{1e6f, 1e6f, 0});
    const std::vector<float> speeds(transforms.size(), 0.01f);
    for (auto _ : state) engine::moveTowardsInParallel(engine.jobs(), transforms, targets, speeds);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveOneThread)->Unit(benchmark::kMicrosecond)->RangeMultiplier(4)->Range(64, 65536);
BENCHMARK(BM_MoveParallel)->Unit(benchmark::kMicrosecond)->RangeMultiplier(4)->Range(64, 65536);
BENCHMARK(BM_MoveTowardsInParallel)->Unit(benchmark::kMicrosecond)->Arg(150)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
