#include "game/CameraLead.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "game/Cfg.h"

namespace {
// The chaser's far edge behind the runner: its farther standing place (5 units) and half its
// picture (0.9), with a little room.
constexpr float kChaserReach = 6.0f;
}  // namespace

float cameraLeadFor(const engine::Vec2 screen) {
    if (screen.x <= 0.0f || screen.y <= 0.0f) return Cfg::cameraPosition.x;
    const float halfWidth = engine::Camera::kDefaultOrthographicSize * screen.x / screen.y;
    return std::clamp(halfWidth - kChaserReach, 0.0f, Cfg::cameraPosition.x);
}
