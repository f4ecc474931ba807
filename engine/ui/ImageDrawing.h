#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Rect.h"

struct SDL_Texture;

namespace engine {
class Renderer;
class Texture2D;
}  // namespace engine

namespace engine::ui {

/// The part of a round sweep about the centre of `target`, from twelve o'clock through
/// `fraction` (0..1) of a turn, clockwise unless `anticlockwise`: `texture`'s `source`
/// mapped over `target` (or plain `tint` when texture is null).
void drawRadialFill(Renderer& renderer, const Texture2D* texture, const RectI& source, const RectF& target,
                    float fraction, bool anticlockwise, Color tint);

/// Pictures of one element's radial fill, drawn once per fill step (a degree of the turn) into
/// a texture of the element's pixel size and copied from then on: the sweep as geometry costs
/// far more than a copy. On a renderer that draws the frame itself the picture is read back
/// once and copied by the engine's canvas, so that a frame showing it needs no SDL draw.
/// Holds a few steps; a size that changes every frame (a jelly press) is drawn as geometry
/// until it settles, except on such a renderer: there a new size is a new picture, so that
/// the frame still never waits for SDL.
class RadialFillPictures {
public:
    static constexpr int kSteps = 360;
    static constexpr std::size_t kKept = 8;

    RadialFillPictures() = default;
    ~RadialFillPictures();
    RadialFillPictures(const RadialFillPictures&) = delete;
    RadialFillPictures& operator=(const RadialFillPictures&) = delete;

    /// drawRadialFill with `fraction` rounded to a step.
    void draw(Renderer& renderer, const Texture2D* texture, const RectI& source, const RectF& target, float fraction,
              bool anticlockwise, Color tint);
    std::size_t size() const { return pictures_.size(); }

private:
    struct Picture {
        int step;
        SDL_Texture* texture;                     // on the renderer, or
        std::shared_ptr<const Texture2D> pixels;  // read back, for the canvas
    };
    struct Key {
        const Texture2D* texture = nullptr;
        RectI source;
        int w = 0;
        int h = 0;
        bool anticlockwise = false;
        bool operator==(const Key&) const = default;
    };
    void forget();

    std::vector<Picture> pictures_;  // oldest first
    Key key_;
    Key lastAsked_;
    std::weak_ptr<const void> on_;
};

/// The largest rectangle of aspect `width` : `height` centred in `box`.
RectF fitAspect(const RectF& box, float width, float height);
/// The centred part of a `width` x `height` picture with the aspect of `box`: drawn over the
/// whole box, the picture covers it and loses only its overflowing sides.
RectI coverSource(const RectF& box, int width, int height);

}  // namespace engine::ui
