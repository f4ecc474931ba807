// The game's own frame (the beach theme, two course pieces and the HUD) at 960x540, 1280x720
// and 1920x1080, headless, against its floor. Several frames spread over a run are kept as
// the canvas got them; each is drawn the game's way and the floor's way, in turns, on the
// same number of threads the game draws on, into pixels of the bench's own:
//
//   game_us   the canvas's drawing: blends, tints and stretches, the hidden parts cut;
//   floor_us  the least the frame must cost: every pixel that shows written once from
//             contiguous memory (copied or filled, nothing blended);
//   game_per_floor  the price of blending.
//
// Before timing, every kept frame drawn the game's way is checked byte for byte against the
// canvas's reference drawing (one pixel at a time, nothing skipped): the run stops with an
// error when they differ. RecordFrame times the main thread's part of a frame (engine.step()
// without waiting for the drawing) and counts the heap allocations it makes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/AppContent.h"
#include "app/ContentRoot.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Template.h"
#include "engine/jobs/JobSystem.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDrawer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"

// Every allocation on the thread that counts: the bench's counting allocator.
namespace {
thread_local long allocations = 0;
}  // namespace

// The replaced operators pair malloc with free; the compiler sees new paired with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kSizes[][2] = {{960, 540}, {1280, 720}, {1920, 1080}};
/// The steps at which a frame is kept: spread over ten seconds of the scene.
constexpr int kKeptAt[] = {10, 150, 300, 450, 600};

/// One window at one size holding the game's frame, and the frames kept from it.
struct FrameScene {
    // Services outlive the engine, as in the game.
    engine::PhysicsWorld physics;
    engine::RenderService render;
    engine::ui::UiSystem ui;
    engine::content::ContentLibrary content{contentRoot()};
    engine::Engine engine;
    std::vector<engine::SoftwareCanvas> frames;
    int width, height;

    FrameScene(int w, int h)
        : render{engine::WindowOptions{.width = w, .height = h, .title = "bench", .headless = true}},
          ui{{static_cast<float>(w), static_cast<float>(h)}},
          width(w),
          height(h) {
        engine::SpriteLibrary::shared().clear();
        addAppContent(content);
        engine.addService(physics);
        engine.addService(render);
        ui.install(engine, &render);
        auto& eye = engine.scene().createObject("Main Camera");
        eye.transform().setPosition({0.0f, 0.0f, -10.0f});
        eye.addComponent<engine::Camera>().setBackground({0.53f, 0.80f, 0.95f, 1.0f});
        const auto place = [&](const char* name, engine::Vec3 at) {
            if (const auto t = content.loadTemplate(name)) t->instantiate(engine.scene(), nullptr, at, true);
        };
        place("theme/beach_theme_bg", {0, 0, 0});
        place("course/beach_start", {0, 0, 0});
        place("course/beach_obstacles", {19.2f, 0, 0});
        place("ui/UIPlay", {0, 0, 0});
        for (const auto& e : content.errors()) std::fprintf(stderr, "bench content: %s\n", e.message().c_str());
        int step = 0;
        for (const int at : kKeptAt) {
            for (; step < at; ++step) engine.step();
            engine::SoftwareCanvas kept;
            render.renderer()->keepCanvasCalls(&kept);
            engine.step();
            ++step;
            render.renderer()->flush();
            render.renderer()->keepCanvasCalls(nullptr);
            frames.push_back(std::move(kept));
        }
    }
    ~FrameScene() {
        frames.clear();
        engine.removeService(render);
        engine.removeService(physics);
        engine::SpriteLibrary::shared().clear();
    }
};

/// The scene at the size asked for, built once for the runs at that size.
FrameScene& sceneAt(int index) {
    // The library outlives the scene kept here (statics end in reverse order of their start).
    engine::SpriteLibrary::shared();
    static std::unique_ptr<FrameScene> scene;
    static int built = -1;
    if (built != index) {
        scene.reset();
        scene = std::make_unique<FrameScene>(kSizes[index][0], kSizes[index][1]);
        built = index;
    }
    return *scene;
}

std::string sizeLabel(int index) { return std::to_string(kSizes[index][0]) + "x" + std::to_string(kSizes[index][1]); }

/// The first kept frame whose game drawing differs from its reference drawing, described; empty when none.
std::string pixelCheck(const FrameScene& s, engine::JobSystem& jobs) {
    const std::size_t count = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    std::vector<std::uint32_t> game(count, 0x12345678u), reference(count, 0x12345678u);
    for (std::size_t f = 0; f < s.frames.size(); ++f) {
        s.frames[f].drawKept({game.data(), s.width, s.width, s.height}, &jobs);
        s.frames[f].drawReference({reference.data(), s.width, s.width, s.height});
        for (std::size_t i = 0; i < count; ++i)
            if (game[i] != reference[i]) {
                char text[128];
                std::snprintf(text, sizeof text, "frame %zu, pixel (%zu, %zu): %08x drawn, %08x in the reference", f,
                              i % static_cast<std::size_t>(s.width), i / static_cast<std::size_t>(s.width), game[i],
                              reference[i]);
                return text;
            }
    }
    return {};
}

void GameFrameVsFloor(benchmark::State& state) {
    FrameScene& s = sceneAt(static_cast<int>(state.range(0)));
    // The game's drawer: its own thread and its helpers; here the bench's thread and as many helpers.
    engine::JobSystem jobs(engine::FrameDrawer::helperCount());
    if (const std::string wrong = pixelCheck(s, jobs); !wrong.empty()) {
        state.SkipWithError(("the game's pixels are not the reference drawing's: " + wrong).c_str());
        return;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
    const engine::CanvasTarget target{pixels.data(), s.width, s.width, s.height};
    using Clock = std::chrono::steady_clock;
    Clock::duration game{}, floor{};
    std::size_t next = 0;
    for (auto _ : state) {
        const engine::SoftwareCanvas& frame = s.frames[next++ % s.frames.size()];
        const auto t0 = Clock::now();
        frame.drawKept(target, &jobs);
        const auto t1 = Clock::now();
        frame.drawLeast(target, &jobs);
        const auto t2 = Clock::now();
        game += t1 - t0;
        floor += t2 - t1;
        benchmark::DoNotOptimize(pixels.data());
    }
    const double n = static_cast<double>(state.iterations());
    const double gameUs = std::chrono::duration<double, std::micro>(game).count() / n;
    const double floorUs = std::chrono::duration<double, std::micro>(floor).count() / n;
    state.counters["game_us"] = gameUs;
    state.counters["floor_us"] = floorUs;
    state.counters["game_per_floor"] = gameUs / floorUs;
    state.counters["threads"] = static_cast<double>(jobs.workerCount() + 1);
    state.counters["frames"] = static_cast<double>(s.frames.size());
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))) + ", pixels checked");
}

void RecordFrame(benchmark::State& state) {
    FrameScene& s = sceneAt(static_cast<int>(state.range(0)));
    const long allocationsBefore = allocations;
    const double renderBefore = s.engine.stats().renderSeconds;
    long steps = 0;
    for (auto _ : state) {
        s.engine.step();
        ++steps;
    }
    s.render.renderer()->flush();
    state.counters["render_stage_us"] = (s.engine.stats().renderSeconds - renderBefore) * 1e6 / static_cast<double>(steps);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations - allocationsBefore) / static_cast<double>(steps);
    state.SetLabel(sizeLabel(static_cast<int>(state.range(0))));
}

BENCHMARK(GameFrameVsFloor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(RecordFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
