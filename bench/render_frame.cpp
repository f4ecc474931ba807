// The game's own frame (the beach theme, two course pieces and the HUD) at 960x540, 1280x720
// and 1920x1080, headless, against the floor: a bare SDL2 loop that makes exactly the calls
// the engine handed to SDL for that frame (so the same visible pictures, culled, at whole
// pixels, opaque where they are opaque) with no engine in between. The two run in turns so
// that both meet the same load on a shared machine; game_per_floor is the engine's cost over
// bare SDL.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/AppContent.h"
#include "app/ContentRoot.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Template.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr int kSizes[][2] = {{960, 540}, {1280, 720}, {1920, 1080}};

/// One window at one size holding the game's frame, and the calls of one frame for the floor.
struct FrameScene {
    // Services outlive the engine, as in the game.
    engine::PhysicsWorld physics;
    engine::RenderService render;
    engine::ui::UiSystem ui;
    engine::content::ContentLibrary content{contentRoot()};
    engine::Engine engine;
    std::vector<engine::Renderer::Call> calls;
    // The floor's own uploads of the pictures the engine drew from their pixels.
    std::unordered_map<const engine::Texture2D*, SDL_Texture*> uploads;

    FrameScene(int width, int height)
        : render{engine::WindowOptions{.width = width, .height = height, .title = "bench", .headless = true}},
          ui{{static_cast<float>(width), static_cast<float>(height)}} {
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
        for (int i = 0; i < 10; ++i) engine.step();  // uploads, copies at drawn size, radial pictures
        render.renderer()->recordCalls(&calls);
        engine.step();
        render.renderer()->recordCalls(nullptr);
        SDL_Renderer* const sdl = render.renderer()->handle();
        for (engine::Renderer::Call& c : calls) {
            if (c.texture || !c.picture) continue;
            auto [at, added] = uploads.try_emplace(c.picture, nullptr);
            if (added) {
                const engine::PixelView p = c.picture->pixelView();
                SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormatFrom(
                    const_cast<std::uint32_t*>(p.pixels), p.width, p.height, 32, p.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
                at->second = surface ? SDL_CreateTextureFromSurface(sdl, surface) : nullptr;
                SDL_FreeSurface(surface);
            }
            c.texture = at->second;
        }
        std::erase_if(calls, [](const engine::Renderer::Call& c) {
            return c.kind == engine::Renderer::Call::Kind::copy && !c.texture;
        });
    }
    ~FrameScene() {
        for (const auto& [picture, texture] : uploads) SDL_DestroyTexture(texture);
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

/// The floor: the recorded calls of one frame, straight to SDL.
void floorFrame(FrameScene& s) {
    SDL_Renderer* const sdl = s.render.renderer()->sdl();
    using Kind = engine::Renderer::Call::Kind;
    for (const engine::Renderer::Call& c : s.calls) {
        if (c.kind == Kind::clear) {
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
            SDL_RenderClear(sdl);
            continue;
        }
        const SDL_FRect dst{c.target.x, c.target.y, c.target.w, c.target.h};
        if (c.kind == Kind::fill) {
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(sdl, &dst);
            continue;
        }
        SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        const SDL_Rect src{c.source.x, c.source.y, c.source.w, c.source.h};
        if (c.flip == 0 && c.clockwiseDegrees == 0.0) {
            SDL_RenderCopyF(sdl, c.texture, &src, &dst);
        } else {
            const SDL_FPoint centre{c.centre.x, c.centre.y};
            SDL_RenderCopyExF(sdl, c.texture, &src, &dst, c.clockwiseDegrees, &centre,
                              static_cast<SDL_RendererFlip>(c.flip));
        }
    }
    SDL_RenderPresent(sdl);
}

void GameFrameVsFloor(benchmark::State& state) {
    FrameScene& s = sceneAt(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration game{}, floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.engine.step();
        // The game's frame counts until it is drawn: a headless frame is drawn on other
        // threads after step() returns, and the floor would otherwise wait for it on its clock.
        s.render.renderer()->flush();
        const auto t1 = Clock::now();
        floorFrame(s);
        const auto t2 = Clock::now();
        game += t1 - t0;
        floor += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double gameUs = std::chrono::duration<double, std::micro>(game).count() / n;
    const double floorUs = std::chrono::duration<double, std::micro>(floor).count() / n;
    state.counters["game_us"] = gameUs;
    state.counters["floor_us"] = floorUs;
    state.counters["game_per_floor"] = gameUs / floorUs;
    state.counters["calls"] = static_cast<double>(s.calls.size());
    state.SetLabel(std::to_string(kSizes[state.range(0)][0]) + "x" + std::to_string(kSizes[state.range(0)][1]));
}

BENCHMARK(GameFrameVsFloor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
