#pragma once

#include "engine/math/Vec.h"
#include "engine/render/Rect.h"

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

/// The largest rectangle of aspect `width` : `height` centred in `box`.
RectF fitAspect(const RectF& box, float width, float height);

}  // namespace engine::ui
