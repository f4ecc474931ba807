#include "game/ThemeParallax.h"

#include "core/Singleton.h"
#include "game/GameMng.h"
#include "game/Player.h"

namespace {
constexpr float kWrapFromX = -19.1f;
/// A layer and its copy are one spacing apart: the one that leaves on the left jumps ahead of
/// the other by two spacings, so the pair stays exactly one spacing apart whatever it overshot.
constexpr float kWrapBy = 2.0f * Cfg::mdlDistance.x;
}  // namespace

void ThemeParallax::scroll() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || manager->isFrozen(Mover::theme)) return;
    const Player* const runner = manager->getPlayer();
    if (!runner || runner->IsDie()) return;
    for (const ThemeLayer& entry : layers) {
        engine::Transform* const layer = entry.layer.get();
        if (!layer) continue;
        engine::Vec3 position = layer->localPosition();
        position.x -= entry.speed;
        if (position.x <= kWrapFromX) position.x += kWrapBy;
        layer->setLocalPosition(position);
    }
}
