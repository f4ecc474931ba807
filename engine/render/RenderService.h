#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/loop/FrameService.h"
#include "engine/math/Vec.h"
#include "engine/render/MotionBlend.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

namespace engine {

class Camera;
class RenderPass;
class Renderer;

/// Draws the frame in the render stage: clears to the main camera's background, draws the
/// visible sprite renderers in order, then the render passes, and presents. Sprites off the
/// screen are skipped, and so is everything an opaque sprite over the whole screen hides.
/// One per process at a time; register it with Engine::addService.
class RenderService final : public FrameService {
public:
    static constexpr int kWorldOrder = 0;

    /// Opens the window; when that fails the error is logged and isOpen() is false.
    explicit RenderService(const WindowOptions& options = {});
    ~RenderService() override;
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    /// The render service of this process, or nullptr.
    static RenderService* instance();

    bool isOpen() const { return window_ != nullptr; }
    /// nullptr when the window did not open.
    Renderer* renderer();
    /// The window's icon from an SVG picture; false (logged) without a window or a picture.
    bool setWindowIcon(const std::filesystem::path& svg);
    /// Window size in pixels as of the last frame (the requested size before the first).
    Vec2 screenSize() const { return screen_; }
    /// Screen pixels per design pixel (the design screen is 1920 x 1080, fitted by height).
    float pixelScale() const { return screen_.y / 1080.0f; }
    long framesPresented() const { return framesPresented_; }
    /// Desktop fullscreen; the layout follows the new size at the next frame, as on a resize.
    bool fullscreen() const { return window_ && window_->fullscreen(); }
    void setFullscreen(bool on);

    /// Not owned; must stay alive while registered. Equal orders draw in registration order.
    void addPass(RenderPass& pass, int drawOrder);
    void removePass(RenderPass& pass);

    /// Writes the last presented frame, at window size, as a PNG file. False (logged) on failure.
    bool saveScreenshot(const std::filesystem::path& file) const;

    /// Draws the world as `camera` sees it into an offscreen `width` x `height` target, its
    /// sprites rasterised for that size, and reads the pixels back. The camera's background
    /// (its alpha too) fills the picture first. Nothing (logged) without a window or on failure.
    std::optional<Picture> renderCamera(const Camera& camera, int width, int height, PixelFormat format);

    void beforeDrawnStep() override;
    void render() override;
    /// The renderer's present waits for the display's refresh.
    bool pacesDisplay() const override { return vsync_; }

private:
    struct Pass {
        RenderPass* pass;  // nullptr: the world
        int order;
    };

    /// The visible sprites through `camera`, in drawing order, moving ones drawn at `blend`
    /// between the last two steps, into `draws`.
    void worldDraws(const Camera* camera, Vec2 screen, double blend, std::vector<SpriteDraw>& draws);
    /// The visible sprite renderers, in drawing order (their order, then creation), in visible_.
    void collectVisible();

    std::unique_ptr<Window> window_;
    std::vector<Pass> passes_;
    // Kept from frame to frame so that a frame allocates none of them anew.
    std::vector<SpriteRenderer*> visible_;
    std::vector<SpriteDraw> world_;
    std::vector<const Texture2D*> wanted_;
    std::vector<Pass> passesDrawn_;
    Vec2 screen_;
    long framesPresented_ = 0;
    MotionBlend blend_;
    bool vsync_ = false;
};

}  // namespace engine
