#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture2D;

/// Drawing in screen pixels on the window's SDL renderer, which it owns.
/// Handed to render passes; y goes down, (0, 0) is the top-left corner.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// One call handed to SDL: what the bare loop of the render bench replays.
    struct Call {
        enum class Kind { clear, fill, copy } kind = Kind::copy;
        SDL_Texture* texture = nullptr;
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

    /// Copies a texture of this renderer (a picture made here) onto whole pixels, tinted, blended.
    bool copyPicture(SDL_Texture* picture, const RectI& source, const RectF& target, Color tint);

    /// For engine code that draws with SDL directly (text, for one).
    SDL_Renderer* sdl() const { return renderer_; }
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
    /// Ends the frame: shows it.
    void present();

private:
    /// Where edges land this frame: the nearest pixel edge, except that an edge within a
    /// hair of one placed before lands with it, so that pictures that touch stay touching
    /// whatever rounding error their positions carry.
    float snapEdge(std::unordered_map<long long, std::pair<float, float>>& placed, float edge) const;
    RectF onPixels(const RectF& target);
    /// Hands one copy to SDL (and to the record).
    bool copy(SDL_Texture* texture, const RectI& source, const RectF& target, bool blend, double clockwiseDegrees = 0.0,
              Vec2 centre = {}, int flip = 0);

    SDL_Renderer* renderer_;
    Vec2 output_;
    std::unordered_map<long long, std::pair<float, float>> columns_;  // bucket -> {edge, pixel}
    std::unordered_map<long long, std::pair<float, float>> rows_;
    std::vector<Call>* record_ = nullptr;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace engine
