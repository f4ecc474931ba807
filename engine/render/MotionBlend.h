#pragma once

#include <unordered_map>

#include "engine/math/Vec.h"

namespace engine {

class Camera;
class SpriteRenderer;
class Transform;

/// Where moving things are drawn between two steps. Before the step that will be drawn, the
/// positions of the visible sprites and of the camera are noted; the frame then draws each at
/// the blend between that note and where the step left it. A sprite not noted (new in the
/// step) and one that moved further than kMaxBlendDistance (put somewhere else, not moved)
/// are drawn where they are.
class MotionBlend {
public:
    /// World units one step may move a thing and still be drawn between its two places.
    static constexpr float kMaxBlendDistance = 1.5f;

    /// Notes the positions of `sprites` and of `camera` (either may be absent).
    template <class Sprites>
    void note(const Sprites& sprites, const Camera* camera) {
        noted_.clear();
        for (const SpriteRenderer* r : sprites) noteOne(*r);
        noteCamera(camera);
    }

    /// The world point at which to draw `transform`'s position through `camera`, at `blend`
    /// (0: as noted, 1: as it is): the camera's own blend included, so that the point lands
    /// on the screen where the blended thing seen by the blended camera would.
    Vec3 drawnAt(const Transform& transform, const Camera* camera, double blend) const;
    /// What `camera`'s own blend moves the world by; with it, drawnAt() for many things at once
    /// works the camera out once.
    Vec3 cameraShift(const Camera& camera, double blend) const;
    Vec3 drawnAt(const Transform& transform, Vec3 cameraShift, double blend) const {
        return blended(transform, blend) + cameraShift;
    }

private:
    void noteOne(const SpriteRenderer& sprite);
    void noteCamera(const Camera* camera);
    Vec3 blended(const Transform& transform, double blend) const;

    std::unordered_map<const Transform*, Vec3> noted_;
};

}  // namespace engine
