#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/math/Vec.h"

struct SDL_Window;

namespace engine {

class Renderer;

struct WindowOptions {
    int width = 960;
    int height = 540;
    std::string title;  ///< empty: the application's name (AppIdentity)
    /// No screen: SDL's offscreen video driver and the software renderer (tests, bots, benchmarks).
    bool headless = false;
    /// On SDL's software renderer the engine composes the frame itself; false leaves every
    /// draw to SDL (the path of accelerated renderers, and a reference to compare with).
    bool engineCanvas = true;
    /// Starts in desktop fullscreen (the desktop's own size, no mode change).
    bool fullscreen = false;
};

/// The application's window and its renderer. Owns SDL's video subsystem while it lives.
class Window {
public:
    /// Opens the window; nullptr, with a logged error, when SDL cannot.
    static std::unique_ptr<Window> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Renderer& renderer() { return *renderer_; }
    bool headless() const { return headless_; }
    /// The size of the drawing area in pixels, asked of SDL: on a high-DPI screen larger
    /// than the window's size in the system's points.
    Vec2 querySize() const;
    /// Shows the SVG picture `svg` as the window's icon (title bar, task switcher). False,
    /// logged, when it cannot be drawn; the window keeps the icon it had.
    bool setIcon(const std::filesystem::path& svg);
    /// The window's size in the system's points (pointer positions come in them).
    Vec2 pointSize() const;
    /// The renderer's present waits for the display's refresh.
    bool vsync() const;
    bool fullscreen() const;
    /// Switches desktop fullscreen on or off; false (logged) when SDL cannot.
    bool setFullscreen(bool on);

private:
    Window(SDL_Window* window, std::unique_ptr<Renderer> renderer, bool headless);

    SDL_Window* window_;
    std::unique_ptr<Renderer> renderer_;
    bool headless_;
};

}  // namespace engine
