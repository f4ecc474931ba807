// One physics step of 100 dynamic boxes falling onto and resting on a static floor, through the
// engine (world service, components, transform sync, callback dispatch) and on Box2D alone.
// Every 3 s of simulated time both worlds put their boxes back up, so that both time the same
// mix of falling, landing and resting. Prints the engine / Box2D ratio at the end.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 10;
constexpr float kBoxSize = 0.5f;
// 3 s at 60 steps a second.
constexpr int kStepsPerDrop = 180;

// The start of box i in a grid filled row by row, shared by both worlds so that they simulate the
// same drop. Box 37 is in column 7 of row 3, so x = 7 * 1.2 - 6 = 2.4 and y = 1 + 3 * 0.8 = 3.4.
// The spacing exceeds the box size of 0.5, so no two boxes overlap at the start.
b2Vec2 startOf(int i) {
    return {static_cast<float>(i % kColumns) * 1.2f - 6.0f, 1.0f + static_cast<float>(i / kColumns) * 0.8f};
}

/// A behaviour on every box, so that the dispatch reaches real receivers.
class LandingCounter final : public engine::Behaviour {
public:
    void OnCollisionEnter2D(const engine::Collision2D&) override { ++landings; }
    long landings = 0;
};

void EngineStep(benchmark::State& state) {
    // Declared before the engine that it is added to, so it is destroyed after it.
    engine::PhysicsWorld physics;
    engine::Engine engine;
    engine.addService(physics);
    engine::GameObject& floor = engine.scene().createObject("floor");
    // The floor is 1 high and centred at -0.5, so its top is at y = 0; the lowest boxes start with
    // their undersides at 0.75.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider2D>(engine::Vec2{40, 1});
    std::vector<engine::Rigidbody2D*> boxes;
    for (int i = 0; i < kColumns * kRows; ++i) {
        engine::GameObject& box = engine.scene().createObject("box");
        const b2Vec2 p = startOf(i);
        box.transform().setPosition({p.x, p.y, 0});
        box.addComponent<engine::BoxCollider2D>(engine::Vec2{kBoxSize, kBoxSize});
        box.addComponent<LandingCounter>();
        boxes.push_back(&box.addComponent<engine::Rigidbody2D>());
    }
    int step = 0;
    for (auto _ : state) {
        // The count is raised first, so the boxes are put back just before steps 180, 360 and so
        // on, and the first drop runs from the setup above.
        if (++step % kStepsPerDrop == 0) {
            // Putting 100 boxes back is not part of a step, so the clock stands still meanwhile.
            state.PauseTiming();
            for (int i = 0; i < kColumns * kRows; ++i) {
                const b2Vec2 p = startOf(i);
                boxes[static_cast<std::size_t>(i)]->transform().setPosition({p.x, p.y, 0});
                // Without this a box put back in mid-fall would keep its speed and start the next
                // drop differently.
                boxes[static_cast<std::size_t>(i)]->setVelocity({0, 0});
            }
            state.ResumeTiming();
        }
        // Steps the physics service directly rather than the engine's whole frame, so that the
        // rest of the loop is not measured.
        physics.step();
    }
    benchmark::DoNotOptimize(boxes.front()->transform().position());
}

// The baseline: the same floor, boxes and drops without the engine. Sizes, positions and the drop
// length must stay equal to those in EngineStep, or the ratio compares different work.
void Box2DStep(benchmark::State& state) {
    b2World world({0.0f, -9.81f});
    b2BodyDef floorDef;
    floorDef.position = {0, -0.5f};
    b2PolygonShape floorShape;
    // SetAsBox takes half sizes, so this is the same 40 by 1 floor as in EngineStep.
    floorShape.SetAsBox(20, 0.5f);
    b2FixtureDef floorFixture;
    floorFixture.shape = &floorShape;
    floorFixture.density = 1.0f;
    world.CreateBody(&floorDef)->CreateFixture(&floorFixture);
    std::vector<b2Body*> boxes;
    b2PolygonShape boxShape;
    boxShape.SetAsBox(kBoxSize * 0.5f, kBoxSize * 0.5f);
    for (int i = 0; i < kColumns * kRows; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = startOf(i);
        def.fixedRotation = true;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &boxShape;
        fixture.density = 1.0f;
        body->CreateFixture(&fixture);
        boxes.push_back(body);
    }
    int step = 0;
    for (auto _ : state) {
        if (++step % kStepsPerDrop == 0) {
            state.PauseTiming();
            for (int i = 0; i < kColumns * kRows; ++i) {
                boxes[static_cast<std::size_t>(i)]->SetTransform(startOf(i), 0.0f);
                boxes[static_cast<std::size_t>(i)]->SetLinearVelocity({0, 0});
                // Box2D lets resting bodies fall asleep, and neither SetTransform nor a zero
                // velocity wakes them. Without this call a sleeping box would hang at its start
                // instead of falling.
                boxes[static_cast<std::size_t>(i)]->SetAwake(true);
            }
            state.ResumeTiming();
        }
        world.Step(1.0f / 60.0f, 8, 3);
    }
    benchmark::DoNotOptimize(boxes.front()->GetPosition());
}

// Both benchmarks must use the same time unit, since the ratio divides their reported times as
// they are.
BENCHMARK(EngineStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(Box2DStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

/// Prints as usual and keeps each benchmark's time per step for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Only measured runs are kept, not aggregates such as a mean; with repetitions the last
        // run of a function replaces the earlier ones.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;  // by function name
};

}  // namespace

// Written out in place of BENCHMARK_MAIN because the ratio needs the times that the reporter has
// collected.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engineTime = reporter.times.find("EngineStep");
    const auto box2dTime = reporter.times.find("Box2DStep");
    // A command-line filter can leave out either benchmark; then no ratio is printed.
    if (engineTime != reporter.times.end() && box2dTime != reporter.times.end() && box2dTime->second > 0.0)
        std::printf("engine / Box2D per step: %.3fx\n", engineTime->second / box2dTime->second);
    benchmark::Shutdown();
    return 0;
}
