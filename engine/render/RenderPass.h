#pragma once

namespace engine {

class Camera;
class Renderer;

/// Something drawn every frame in screen pixels, after or before the world (a UI canvas, a
/// debug overlay). Registered with RenderService::addPass with a draw order: the world is
/// drawn at RenderService::kWorldOrder, lower orders before it and higher orders over it.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    /// `camera` is the main camera of the frame, or nullptr when there is none.
    virtual void draw(Renderer& renderer, const Camera* camera) = 0;
};

}  // namespace engine
