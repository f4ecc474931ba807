// Costs of the game's spine: event delivery, singleton lookup, the frame loop itself.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Behaviour.h"

namespace {

struct Payload {
    int value;
};

// A receiver with almost no work of its own, so that the time is mostly that of the delivery. The
// sum gives the calls a visible result.
struct Sink {
    long total = 0;
    void on(Payload p) { total += p.value; }
};

// The callers keep pointers or references to the elements, so the vector must not grow after they
// have been handed out.
std::vector<Sink> makeSinks(int count) { return std::vector<Sink>(static_cast<std::size_t>(count)); }

void BM_EventonTrigger(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Sink> sinks = makeSinks(count);
    for (Sink& s : sinks) Eventon<Payload>::subscribe(Eventon<Payload>::Delegate::of<&Sink::on>(&s));
    int v = 0;
    for (auto _ : state) Eventon<Payload>::Trigger(Payload{++v});
    // The subscriptions belong to the Payload event, not to this function. Left in place, they
    // would point at destroyed sinks when the next benchmark triggers the same event.
    for (Sink& s : sinks) Eventon<Payload>::unsubscribe(Eventon<Payload>::Delegate::of<&Sink::on>(&s));
    benchmark::DoNotOptimize(sinks.front().total);
}
BENCHMARK(BM_EventonTrigger)->Arg(1)->Arg(10)->Arg(100);

// The baseline for BM_EventonTrigger: the same sinks and counts, called through a plain vector of
// std::function.
void BM_PlainFunctionLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Sink> sinks = makeSinks(count);
    std::vector<std::function<void(Payload)>> handlers;
    for (Sink& s : sinks) handlers.emplace_back([&s](Payload p) { s.on(p); });
    int v = 0;
    for (auto _ : state) {
        const Payload p{++v};
        for (const auto& h : handlers) h(p);
    }
    benchmark::DoNotOptimize(sinks.front().total);
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(10)->Arg(100);

// Counts heap allocations made while a trigger runs.
std::size_t gAllocations = 0;
// Raised only around the trigger, so that allocations by the setup and the benchmark library are
// not counted.
bool gCounting = false;

void BM_EventonTriggerAllocations(benchmark::State& state) {
    std::vector<Sink> sinks = makeSinks(100);
    for (Sink& s : sinks) Eventon<Payload>::subscribe(Eventon<Payload>::Delegate::of<&Sink::on>(&s));
    gAllocations = 0;
    long triggers = 0;
    for (auto _ : state) {
        gCounting = true;
        Eventon<Payload>::Trigger(Payload{1});
        gCounting = false;
        ++triggers;
    }
    // An average over the run: 0 means that no trigger allocated, 1 that each did so once on
    // average.
    state.counters["allocations_per_trigger"] = static_cast<double>(gAllocations) / static_cast<double>(triggers);
    for (Sink& s : sinks) Eventon<Payload>::unsubscribe(Eventon<Payload>::Delegate::of<&Sink::on>(&s));
}
BENCHMARK(BM_EventonTriggerAllocations);

class Idle : public engine::Behaviour {};
class Manager : public engine::Behaviour {};

void BM_SingletonCached(benchmark::State& state) {
    engine::Engine engine;
    engine.scene().createObject("manager").addComponent<Manager>();
    // 200 unrelated objects, so that a lookup that searched the scene would show in the time.
    for (int i = 0; i < 200; ++i) engine.scene().createObject("other").addComponent<Idle>();
    // The first lookup is made here, so that its cost stays out of the loop.
    benchmark::DoNotOptimize(Singleton<Manager>::Ins());
    for (auto _ : state) benchmark::DoNotOptimize(Singleton<Manager>::Ins());
}
BENCHMARK(BM_SingletonCached);

void BM_LoopWithIdleBehaviours(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < state.range(0); ++i) engine.scene().createObject("idle").addComponent<Idle>();
    // One untimed step takes the work of the first frame out of the figure.
    engine.step();
    for (auto _ : state) engine.step();
}
BENCHMARK(BM_LoopWithIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Replaced to count allocations; GCC cannot see that these new and delete match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // Replaces the operator for the whole program. The default array new forwards here, so arrays
    // are counted too.
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would be taken for a failure here; asking for 1 byte avoids
    // that.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both the plain and the sized delete must
// use free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
