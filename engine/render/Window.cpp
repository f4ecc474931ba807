#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/AppIdentity.h"
#include "engine/platform/GpuDevices.h"
#include "engine/platform/ScreenDrivers.h"
#include "engine/render/Renderer.h"
#include "engine/render/SvgRaster.h"

namespace engine {

namespace {

constexpr const char* kOffscreenDriver = "offscreen";

bool hasVideoDriver(std::string_view name) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const char* driver = SDL_GetVideoDriver(i); driver && name == driver) return true;
    return false;
}

/// Asks SDL for no screen. Through hints, never the environment: the audio device's thread
/// may be reading the environment already, and adding a variable moves it in memory.
bool prepareHeadless() {
    if (!hasVideoDriver(kOffscreenDriver)) {
        Log::error("Cannot run headless: this SDL build has no offscreen video driver");
        return false;
    }
    // Above whatever SDL_VIDEODRIVER the user's environment names.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kOffscreenDriver, SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Keeps the window's pixels in memory instead of probing for a GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
}

/// A desktop with no GPU: its OpenGL would be a software rasteriser, slow to start (about
/// 100 ms under Xvfb) and no faster than the engine's canvas. The window then goes straight
/// to SDL's software renderer, its pixels kept in memory. A renderer the user names in
/// SDL_RENDER_DRIVER is still tried first.
bool softwareOnly() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || windowMayHaveGpu()) return false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the environment's own value wins
    return true;
}

/// The side of the window icon's picture: window managers scale it down for title bars.
constexpr int kIconPixels = 128;

/// Stops video; the last subsystem out also shuts SDL down, which releases what SDL keeps
/// process-wide (its session-bus connection, its hints).
void quitVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options) {
    if (options.headless && !prepareHeadless()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("Cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    if (!options.headless) {
        // With no display to reach, SDL starts a driver that shows nothing: the game would
        // run unseen, at full speed, until killed.
        const char* const current = SDL_GetCurrentVideoDriver();
        const char* const asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (current && landedOffScreen(current, asked ? asked : "")) {
            Log::error(std::string("Cannot open a window: no display could be reached (SDL fell back to its ") +
                       current + " driver); set DISPLAY or WAYLAND_DISPLAY, or run with --headless");
            quitVideo();
            return nullptr;
        }
    }
    // High-DPI: the drawing area gets the screen's own pixels, so text and art stay sharp.
    Uint32 flags = options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen && !options.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::string& title = options.title.empty() ? AppIdentity::name() : options.title;
    SDL_Window* const window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                options.width, options.height, flags);
    if (!window) {
        Log::error(std::string("Cannot open the window: ") + SDL_GetError());
        quitVideo();
        return nullptr;
    }
    SDL_Renderer* renderer = nullptr;
    if (!options.headless && !softwareOnly())
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::error(std::string("Cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        quitVideo();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window, std::make_unique<Renderer>(renderer, options.engineCanvas, options.headless), options.headless));
}

Window::Window(SDL_Window* window, std::unique_ptr<Renderer> renderer, bool headless)
    : window_(window), renderer_(std::move(renderer)), headless_(headless) {}

Window::~Window() {
    renderer_.reset();
    SDL_DestroyWindow(window_);
    quitVideo();
}

Vec2 Window::querySize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_->handle(), &w, &h) != 0 || w <= 0 || h <= 0) return pointSize();
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::pointSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::vsync() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_->handle(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::setFullscreen(bool on) {
    if (headless_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    Log::warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
    return false;
}

bool Window::setIcon(const std::filesystem::path& svg) {
    std::string error;
    SDL_Surface* const icon = rasteriseSvgPixelsAt(svg, kIconPixels, kIconPixels, error);
    if (!icon) {
        Log::warning("no window icon: " + error);
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace engine
