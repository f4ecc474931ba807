// Cost of the engine's sprite drawing against a bare SDL loop drawing the same textures in
// the same places, headless (offscreen driver, software renderer), 500 sprites a frame.
// Prints the ratio engine / bare at the end.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace {

constexpr int kSprites = 500;
constexpr int kTextures = 20;

struct BareDraw {
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_FRect target;
};

/// One window, one scene of 500 sprites, and the same draws listed for the bare loop.
struct Scene {
    std::filesystem::path art = std::filesystem::temp_directory_path() / "runner_bench_render_sprites";
    engine::Engine engine;
    // RUNNER_BENCH_WINDOW=1 draws into a real window (for example under Xvfb) instead of offscreen.
    engine::RenderService render{engine::WindowOptions{
        .width = 960, .height = 540, .title = "bench", .headless = std::getenv("RUNNER_BENCH_WINDOW") == nullptr}};
    std::vector<BareDraw> bare;

    Scene() {
        std::filesystem::create_directories(art);
        std::vector<std::shared_ptr<const engine::Sprite>> sprites;
        for (int i = 0; i < kTextures; ++i) {
            const auto file = art / ("s" + std::to_string(i) + ".svg");
            std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='80'>"
                                << "<circle cx='40' cy='40' r='36' fill='#" << std::hex << (0x203040 + i * 0x0a0705)
                                << "' stroke='#101010' stroke-width='6'/></svg>";
            sprites.push_back(engine::loadSprite(file));
        }
        engine.addService(render);
        auto& camera = engine.scene().createObject("camera").addComponent<engine::Camera>();

        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-9.0f, 9.0f), y(-5.0f, 5.0f);
        std::uniform_int_distribution<int> order(-5, 5);
        for (int i = 0; i < kSprites; ++i) {
            auto& object = engine.scene().createObject("sprite");
            object.transform().setPosition({x(random), y(random), 0});
            auto& r = object.addComponent<engine::SpriteRenderer>(sprites[static_cast<std::size_t>(i % kTextures)]);
            r.setOrder(order(random));
        }
        engine.step();  // uploads the textures

        // The bare loop draws the same rectangles in the engine's order, as the engine hands
        // them to SDL: unturned copies on whole pixels (SDL_RenderCopyEx with no turn takes
        // SDL's path for turned pictures, a copy of the picture per draw, which no engine
        // draw takes).
        auto renderers = engine.scene().findAll<engine::SpriteRenderer>();
        std::stable_sort(renderers.begin(), renderers.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
        const engine::Vec2 screen = render.screenSize();
        const float ppu = camera.pixelsPerUnit(screen);
        for (const engine::SpriteRenderer* r : renderers) {
            const engine::Sprite& s = *r->sprite();
            const engine::Vec2 at = camera.worldToScreen(r->transform().position(), screen);
            const float w = s.worldSize().x * ppu, h = s.worldSize().y * ppu;
            const engine::RectF placed = engine::onWholePixels({at.x - w / 2, at.y - h / 2, w, h});
            bare.push_back({s.texture()->textureOn(*render.renderer()), {0, 0, s.rect().w, s.rect().h},
                            {placed.x, placed.y, placed.w, placed.h}});
        }
    }
    ~Scene() {
        engine.removeService(render);
        std::filesystem::remove_all(art);
    }
};

Scene* gScene = nullptr;

void EngineFrame(benchmark::State& state) {
    for (auto _ : state) gScene->engine.step();
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BareSdlFrame(benchmark::State& state) {
    SDL_Renderer* const sdl = gScene->render.renderer()->sdl();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const BareDraw& d : gScene->bare) {
            SDL_SetTextureColorMod(d.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(d.texture, 255);
            SDL_RenderCopyF(sdl, d.texture, &d.source, &d.target);
        }
        SDL_RenderPresent(sdl);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BareSdlFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

/// The console report, plus the time of each run kept for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Scene scene;
    gScene = &scene;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engineTime = reporter.times.find("EngineFrame/min_time:1.000");
    const auto bareTime = reporter.times.find("BareSdlFrame/min_time:1.000");
    if (engineTime != reporter.times.end() && bareTime != reporter.times.end() && bareTime->second > 0)
        std::printf("engine / bare SDL frame time: %.3fx\n", engineTime->second / bareTime->second);
    gScene = nullptr;
    benchmark::Shutdown();
}
