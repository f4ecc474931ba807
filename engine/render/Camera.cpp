/*
 * Picks the scene's camera and converts between world units and pixels, with the camera's position
 * at the screen's centre.
 */
#include "engine/render/Camera.h"

#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

Camera* Camera::main() {
    Engine* const engine = Engine::instance();
    if (!engine) return nullptr;
    Camera* first = nullptr;
    Camera* marked = nullptr;
    engine->scene().visitActive<Camera>([&](Camera& camera) {
        if (!camera.enabled_ || camera.gameObject().isDestroying()) return false;
        // A marked camera wins over the first usable one, which is only the fallback.
        if (camera.isMain_) marked = &camera;
        if (!first) first = &camera;
        return marked != nullptr;
    });
    return marked ? marked : first;
}

Vec2 Camera::worldToScreen(Vec3 world, Vec2 screen) const {
    const Vec3 eye = transform().position();
    const float ppu = pixelsPerUnit(screen);
    // Screen y grows downwards, hence the minus: at 100 pixels per unit on 800 by 600 with the eye
    // at the origin, (1, 1) lands on (500, 200).
    return {screen.x * 0.5f + (world.x - eye.x) * ppu, screen.y * 0.5f - (world.y - eye.y) * ppu};
}

Vec3 Camera::screenToWorld(Vec2 pixel, Vec2 screen) const {
    const Vec3 eye = transform().position();
    const float ppu = pixelsPerUnit(screen);
    // The inverse of worldToScreen, placed on the plane z = 0.
    return {eye.x + (pixel.x - screen.x * 0.5f) / ppu, eye.y - (pixel.y - screen.y * 0.5f) / ppu, 0.0f};
}

}  // namespace engine
