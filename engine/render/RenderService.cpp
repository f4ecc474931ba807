/*
 * Draws the frames of a window: the world's sprites and the registered passes, in one list sorted
 * by draw order in which an entry without a pass stands for the world. render turns the visible
 * sprites into draws through worldDraws, leaves out what an opaque picture hides, has the sprite
 * library make room, then walks the list and presents. beforeDrawnStep gives blend_ the sprites
 * and the main camera, from which worldDraws later gets positions between steps. renderCamera uses
 * the same draws for a picture off screen, and saveScreenshot reads pixels back into a PNG.
 * Without a window nothing is drawn.
 */
#include "engine/render/RenderService.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPass.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

RenderService* gInstance = nullptr;

}  // namespace

// The list starts with the world's own entry, a null pass at kWorldOrder. The size asked for
// stands in for screen_ until an open window gives its real one.
RenderService::RenderService(const WindowOptions& options)
    : window_(Window::open(options)),
      passes_{{nullptr, kWorldOrder}},
      screen_{static_cast<float>(options.width), static_cast<float>(options.height)} {
    if (window_) {
        screen_ = window_->querySize();
        SpriteLibrary::shared().setRasterScale(pixelScale());
        vsync_ = window_->vsync();
    }
    gInstance = this;
}

RenderService::~RenderService() {
    // A service made later may have taken the place; it must not be cleared then.
    if (gInstance == this) gInstance = nullptr;
}

RenderService* RenderService::instance() { return gInstance; }

Renderer* RenderService::renderer() { return window_ ? &window_->renderer() : nullptr; }

bool RenderService::setWindowIcon(const std::filesystem::path& svg) { return window_ && window_->setIcon(svg); }

void RenderService::setFullscreen(bool on) {
    if (window_ && window_->fullscreen() != on) window_->setFullscreen(on);
}

// Taking the pass out first makes a second call move it instead of drawing it twice. upper_bound
// puts it after those of equal order: a pass of order 5 added to 0, 5, 5 comes last, and one at
// kWorldOrder comes after the world.
void RenderService::addPass(RenderPass& pass, int drawOrder) {
    removePass(pass);
    const auto after = std::upper_bound(passes_.begin(), passes_.end(), drawOrder,
                                        [](int order, const Pass& p) { return order < p.order; });
    passes_.insert(after, Pass{&pass, drawOrder});
}

// The list holds bare pointers, so a pass has to be removed before it is destroyed. The world's
// entry stays, since the address of a pass is never null.
void RenderService::removePass(RenderPass& pass) {
    std::erase_if(passes_, [&](const Pass& p) { return p.pass == &pass; });
}

void RenderService::render() {
    if (!window_) return;
    const Vec2 size = window_->querySize();
    // A size without height is passed over, and the last usable one stays.
    if (size.y > 0.0f && size != screen_) {
        screen_ = size;
        SpriteLibrary::shared().setRasterScale(pixelScale());
    }
    // Pointers come in the system's points; the layout works in the drawing area's pixels.
    if (Input* const input = Input::current()) input->setDisplaySize(screen_, window_->pointSize());
    Renderer& renderer = window_->renderer();
    // Before the tests against outputSize() below, which decide what is left out.
    renderer.refreshOutputSize();
    Engine* const engine = Engine::instance();
    renderer.shareJobs(engine ? &engine->jobs() : nullptr);
    const Camera* const camera = Camera::main();
    // Without an engine the blend is 1, which draws the sprites where they are now.
    worldDraws(camera, screen_, engine ? engine->time().blend() : 1.0, world_);
    const std::vector<SpriteDraw>& world = world_;
    // An opaque picture over the whole screen hides the clear and everything drawn before it.
    std::size_t firstShown = 0;
    bool covered = false;
    // Holds only while the world is first in the list, since a pass before it would need the
    // clear. The search runs from the topmost draw down: if number 6 of draws 0 to 9 covers the
    // screen, 0 to 5 are skipped and 6 to 9 drawn.
    if (!passes_.empty() && passes_.front().pass == nullptr) {
        for (std::size_t i = world.size(); i-- > 0;)
            if (world[i].coversOpaque(renderer.outputSize())) {
                firstShown = i;
                covered = true;
                break;
            }
    }
    {
        // Pictures about to be drawn may need room: others let their pixels go first.
        wanted_.clear();
        for (std::size_t i = firstShown; i < world.size(); ++i)
            if (world[i].mayShowOn(renderer.outputSize())) wanted_.push_back(world[i].texture);
        // The frame in flight holds the pixels of what was let go: it lands first, so that
        // they are freed before this frame makes its new pictures.
        if (SpriteLibrary::shared().makeRoom(wanted_)) renderer.flush();
    }
    if (!covered) renderer.clear(camera ? camera->background() : Color{0.0f, 0.0f, 0.0f, 1.0f});
    // A pass may remove itself while drawing: walk a copy.
    passesDrawn_ = passes_;
    // A pass that another one removes during this walk is still in the copy and is still drawn, so
    // it has to live until the frame is done.
    for (const Pass& p : passesDrawn_) {
        if (p.pass) {
            p.pass->draw(renderer, camera);
            continue;
        }
        for (std::size_t i = firstShown; i < world.size(); ++i) {
            const SpriteDraw& d = world[i];
            renderer.drawTexture(*d.texture, d.source, d.target, d.clockwiseDegrees, d.centre, d.flipX, d.flipY, d.tint);
        }
    }
    renderer.present();
    renderer.shareJobs(nullptr);  // the engine's threads are lent for this frame only
    ++framesPresented_;
    SpriteLibrary::shared().releaseIdle();
}

void RenderService::collectVisible() {
    visible_.clear();
    Engine* const engine = Engine::instance();
    if (!engine) return;
    for (Component* const c : engine->scene().activeOf<SpriteRenderer>())
        if (auto* const r = static_cast<SpriteRenderer*>(c); r->isVisible()) visible_.push_back(r);
    // std::sort may leave equal elements in any order, so serial decides between sprites of the
    // same order; otherwise overlapping ones could change places from frame to frame.
    std::sort(visible_.begin(), visible_.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        return a->order() != b->order() ? a->order() < b->order() : a->serial() < b->serial();
    });
}

// Has an effect under Pacing::Paced alone. The sprites are collected anew, since visible_ may date
// from an earlier frame or from renderCamera.
void RenderService::beforeDrawnStep() {
    const Engine* const engine = Engine::instance();
    if (!window_ || !engine || engine->pacing() != Pacing::Paced) return;
    collectVisible();
    blend_.note(visible_, Camera::main());
}

void RenderService::worldDraws(const Camera* camera, Vec2 screen, double blend, std::vector<SpriteDraw>& draws) {
    draws.clear();
    if (!camera) return;
    collectVisible();
    const Vec3 shift = blend < 1.0 ? blend_.cameraShift(*camera, blend) : Vec3{};
    for (const SpriteRenderer* r : visible_) {
        // At a blend of 1 no position is passed, and placement works without one.
        const std::optional<Vec3> at =
            blend < 1.0 ? std::optional<Vec3>(blend_.drawnAt(r->transform(), shift, blend)) : std::nullopt;
        // A sprite for which placement gives nothing is left out, so draws may be shorter than
        // visible_.
        if (std::optional<SpriteDraw> d = r->placement(*camera, screen, at)) draws.push_back(*d);
    }
}

std::optional<Picture> RenderService::renderCamera(const Camera& camera, int width, int height, PixelFormat format) {
    if (!window_ || width <= 0 || height <= 0) {
        Log::error("Cannot render a camera: no window or an empty size");
        return std::nullopt;
    }
    Renderer& renderer = window_->renderer();
    SDL_Renderer* const sdl = renderer.sdl();
    // RGBA32 means the bytes r, g, b, a in memory on any machine, which the loops below rely on
    // when they take byte i + 3 as alpha.
    SDL_Texture* const target =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        Log::error(std::string("Cannot render a camera: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_Texture* const before = SDL_GetRenderTarget(sdl);
    SpriteLibrary& sprites = SpriteLibrary::shared();
    // Put back at the end, as the library is shared with the window. In between, a target 1080
    // high with an orthographicSize of 5 gets 1080 / (2 * 5 * 100) = 1.08.
    const float windowScale = pixelScale();
    // Sharp at the target's own size: design units per pixel as this camera shows them.
    sprites.setRasterScale(static_cast<float>(height) / (2.0f * camera.orthographicSize() * 100.0f));
    Picture picture{width, height, format, {}};
    bool read = SDL_SetRenderTarget(sdl, target) == 0;
    if (read) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        renderer.clear(camera.background());
        std::vector<SpriteDraw> draws;
        // Blend 1 takes the scene as it stands, not a moment between steps. The draws go into a
        // vector of their own, so world_ is left alone.
        worldDraws(&camera, Vec2{static_cast<float>(width), static_cast<float>(height)}, 1.0, draws);
        for (const SpriteDraw& d : draws)
            renderer.drawTexture(*d.texture, d.source, d.target, d.clockwiseDegrees, d.centre, d.flipX, d.flipY, d.tint);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        // Reads from the target still set, so it has to come before the switch back. Over clear
        // black, a colour of 200 at alpha 128 is stored as 100, and the division below gives 100 *
        // 255 / 128 = 199. Alpha 0 is skipped, as it would divide by zero, and 255 needs no
        // change.
        read = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
        // Blended over a clear background the colours come out multiplied by their alpha.
        if (camera.background().a <= 0.0f)
            for (std::size_t i = 0; i < rgba.size(); i += 4)
                if (const int alpha = rgba[i + 3]; alpha > 0 && alpha < 255)
                    for (std::size_t c = i; c < i + 3; ++c) rgba[c] = static_cast<std::uint8_t>(std::min(255, rgba[c] * 255 / alpha));
        if (format == PixelFormat::rgba32) {
            picture.pixels = std::move(rgba);
        } else {
            picture.pixels.reserve(static_cast<std::size_t>(width) * height * 3);
            // The end pointer is exclusive: bytes i to i + 2 are kept and alpha is dropped, so two
            // pixels shrink from 8 bytes to 6.
            for (std::size_t i = 0; i < rgba.size(); i += 4) picture.pixels.insert(picture.pixels.end(), &rgba[i], &rgba[i + 3]);
        }
    }
    // Logged before the calls below, which could replace SDL's error text. The clean-up then runs
    // after success and failure alike.
    if (!read) Log::error(std::string("Cannot render a camera: ") + SDL_GetError());
    SDL_SetRenderTarget(sdl, before);
    SDL_DestroyTexture(target);
    sprites.setRasterScale(windowScale);
    if (!read) return std::nullopt;
    return picture;
}

bool RenderService::saveScreenshot(const std::filesystem::path& file) const {
    if (!window_) {
        Log::error("Cannot save a screenshot to " + file.string() + ": no window");
        return false;
    }
    SDL_Renderer* const sdl = window_->renderer().sdl();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::error("Cannot save a screenshot to " + file.string() + ": " + SDL_GetError());
        return false;
    }
    SDL_Surface* const shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // A surface that could not be made skips the read and ends in the same error message.
    bool saved = shot && SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (saved) {
        // The frame is opaque whatever the alpha the renderer kept.
        SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
        for (int y = 0; y < h; ++y) {
            // Steps by pitch, which may be more than w * 4 bytes.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch);
            // Sets the alpha byte and keeps the colour: 0x00123456 becomes 0xff123456.
            for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
        }
        saved = IMG_SavePNG(shot, file.c_str()) == 0;
    }
    if (!saved) Log::error("Cannot save a screenshot to " + file.string() + ": " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    return saved;
}

}  // namespace engine
