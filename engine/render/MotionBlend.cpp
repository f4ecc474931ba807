/*
 * Keeps noted positions by transform address and interpolates from them to the current ones. The
 * camera's blend is turned into a shift of the world, so that things can be drawn through the
 * camera where it really stands.
 */
#include "engine/render/MotionBlend.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

namespace engine {

void MotionBlend::noteOne(const SpriteRenderer& sprite) {
    const Transform& t = sprite.transform();
    noted_[&t] = t.position();
}

void MotionBlend::noteCamera(const Camera* camera) {
    if (camera) noted_[&camera->transform()] = camera->transform().position();
}

Vec3 MotionBlend::blended(const Transform& transform, double blend) const {
    const Vec3 now = transform.position();
    // Returns the exact position, with no lookup or rounding.
    if (blend >= 1.0) return now;
    const auto found = noted_.find(&transform);
    if (found == noted_.end()) return now;
    const Vec3 before = found->second;
    const Vec3 moved = now - before;
    if (moved.length() > kMaxBlendDistance) return now;
    // Noted at x = 1 and now at 2, a blend of 0.25 gives 1.25.
    return before + moved * static_cast<float>(blend);
}

Vec3 MotionBlend::cameraShift(const Camera& camera, double blend) const {
    const Transform& eye = camera.transform();
    // An eye now at 2 and blended to 1.25 shifts the world by 0.75: seen from 2, each point then
    // appears as it would from 1.25.
    return eye.position() - blended(eye, blend);
}

Vec3 MotionBlend::drawnAt(const Transform& transform, const Camera* camera, double blend) const {
    const Vec3 at = blended(transform, blend);
    return camera ? at + cameraShift(*camera, blend) : at;
}

}  // namespace engine
