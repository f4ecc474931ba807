#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/EdgeSnap.h"
#include "engine/render/Rect.h"
#include "engine/render/SoftwareCanvas.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class FrameDrawer;
class JobSystem;
class Texture2D;

/// Drawing in screen pixels on the window's SDL renderer, which it owns.
/// Handed to render passes; y goes down, (0, 0) is the top-left corner.
/// On SDL's software renderer the frame is composed by the engine's own canvas, in parallel
/// strips straight into the window's pixels; what SDL still draws itself (pictures made on
/// the renderer, geometry, a caller of sdl()) is put in order with it: the canvas is
/// drawn out before SDL is handed the renderer, and SDL's queue is flushed before the canvas
/// touches the pixels again. With `overlap`, present() hands the frame's last calls to a
/// drawing thread and returns: the frame is drawn while the caller goes on, and shown once it
/// is drawn, when anything next needs the pixels or SDL (the next present(), flush(), sdl()).
class Renderer {
public:
    /// `canvas`: compose the frame on the engine's canvas when SDL's is the software renderer.
    /// `overlap`: draw the canvas's frame on its own thread (only where nothing but this
    /// renderer can change the window's pixels: SDL may make the surface anew when it handles
    /// a window's events).
    explicit Renderer(SDL_Renderer* renderer, bool canvas = true, bool overlap = false);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// One call handed to SDL: what the bare loop of the render bench replays.
    struct Call {
        enum class Kind { clear, fill, copy } kind = Kind::copy;
        SDL_Texture* texture = nullptr;      // a picture made on the renderer, or an uploaded texture
        const Texture2D* picture = nullptr;  // the texture drawn, when it was one
        RectI source;
        RectF target;
        double clockwiseDegrees = 0.0;
        Vec2 centre;
        int flip = 0;        // SDL_RendererFlip
        bool blend = true;   // else copied as it is
        std::uint8_t r = 255, g = 255, b = 255, a = 255;  // colour (clear, fill) or tint (copy)
    };
    /// Keeps every later clear, fill and copy in `calls` (nullptr: stop keeping).
    void recordCalls(std::vector<Call>* calls) { record_ = calls; }
    /// Adds to `calls` a copy of what the canvas draws from now on, as it is handed over to
    /// be drawn (nullptr: stop); the bench draws it again, its own ways.
    void keepCanvasCalls(SoftwareCanvas* calls) { keptCanvas_ = calls; }

    /// Copies a texture of this renderer (a picture made here) onto whole pixels, tinted, blended.
    bool copyPicture(SDL_Texture* picture, const RectI& source, const RectF& target, Color tint);

    /// For engine code that draws with SDL directly: whatever the canvas holds is drawn first.
    SDL_Renderer* sdl();
    /// How many times SDL was handed the window while the engine draws the frame (sdl(), a
    /// picture made on the renderer): each waits for the frame in flight and draws what the
    /// canvas holds on the calling thread.
    long long sdlDraws() const { return sdlDraws_; }
    /// The SDL renderer for making textures on and drawing into them (a target set, and put
    /// back after), not for drawing on the window: what the canvas holds, and the frame in
    /// flight, are left as they are (while a frame is in flight SDL holds no draw on the window).
    SDL_Renderer* handle() const { return renderer_; }
    /// True when the engine composes the frame itself (SDL's software renderer, drawing to
    /// the window): textures are read from their pixels, not uploaded.
    bool drawsItself() const { return canvas_ != nullptr; }
    /// The threads the canvas draws its strips on, besides the caller (nullptr: none).
    void shareJobs(JobSystem* jobs) { jobs_ = jobs; }
    /// Limits what is drawn from now on to `clip` (screen pixels); nullopt: the whole area.
    void clipTo(const std::optional<RectI>& clip);
    /// Outlives nothing: textures uploaded here hold it weakly to know when SDL freed them.
    std::weak_ptr<const void> lifeToken() const { return life_; }

    /// The size of the drawing area in pixels, read again by clear() and refreshOutputSize().
    Vec2 outputSize() const { return output_; }
    void refreshOutputSize();

    void clear(Color color);
    void fillRect(const RectF& rect, Color color);
    /// Draws `source` (texture pixels) into `target` (screen pixels), turned `clockwiseDegrees`
    /// about `centre` (relative to the target's top-left corner), mirrored as asked, tinted
    /// by `tint` (its alpha is the opacity). False when the texture cannot be drawn.
    /// Unturned pictures land on whole pixels (each edge rounded, so pictures that touch meet
    /// exactly); pictures wholly off the drawing area are skipped; opaque, unfaded, unturned
    /// pictures are copied without blending.
    bool drawTexture(const Texture2D& texture, const RectI& source, const RectF& target, double clockwiseDegrees,
                     Vec2 centre, bool flipX, bool flipY, Color tint);
    /// On the canvas, copies pixels that belong to no texture (a video frame) as SDL copies a
    /// texture onto a float rectangle (its edges cut to whole pixels), tinted and blended;
    /// `keep` holds them while a frame in flight reads them. False, and nothing drawn, when the
    /// canvas does not take the draw (draw with SDL then).
    bool drawPixels(const PixelView& pixels, const RectI& source, const RectF& target, Color tint,
                    std::shared_ptr<const void> keep);
    /// Ends the frame: shows it (with overlap, once it is drawn).
    void present();
    /// Draws out what the canvas holds, the frame in flight first (a screenshot reads the
    /// pixels after this).
    void flush();

private:
    /// `target` with its edges where this frame's edges land (see EdgeSnap).
    RectF onPixels(const RectF& target);
    /// Hands one copy to SDL (and to the record).
    bool copy(SDL_Texture* texture, const RectI& source, const RectF& target, bool blend, double clockwiseDegrees = 0.0,
              Vec2 centre = {}, int flip = 0);
    /// True while draws go to the canvas: it exists and SDL draws to the window, not a texture.
    bool onCanvas() const;
    /// Waits for the frame in flight on the drawing thread, and shows it.
    void settle();
    /// A turned picture on the canvas, drawn as the software renderer would.
    bool drawTurned(const Texture2D& texture, const RectI& source, const RectF& target, double clockwiseDegrees,
                    Vec2 centre, int flip, Color tint);

    SDL_Renderer* renderer_;
    SDL_Window* window_ = nullptr;  // the window the software renderer draws to
    std::unique_ptr<SoftwareCanvas> canvas_;
    std::unique_ptr<FrameDrawer> drawer_;  // with overlap on the canvas
    SDL_Surface* drawnOn_ = nullptr;       // the surface locked for the frame in flight
    JobSystem* jobs_ = nullptr;
    Vec2 output_;
    EdgeSnap columns_;  // where this frame's edges landed
    EdgeSnap rows_;
    std::vector<Call>* record_ = nullptr;
    SoftwareCanvas* keptCanvas_ = nullptr;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    long long sdlDraws_ = 0;
};

}  // namespace engine
