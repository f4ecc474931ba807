/*
 * Moves the object left by a fixed local step per frame while the runner lives and is near enough,
 * and restarts it from its stored position.
 */
#include "game/Parallax.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"
#include "game/Player.h"

namespace {
constexpr float kJumpBackX = -19.1f;
}

void Parallax::Enable() {
    // A stored start is put back on activation, so a reused piece does not begin where its last
    // drift ended.
    if (local != engine::Vec3{})
        transform().setLocalPosition(local);
    else
        local = transform().localPosition();
}

void Parallax::OnUpdate() { move(); }

void Parallax::move() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || manager->isFrozen(Mover::background)) return;
    const Player* const runner = manager->getPlayer();
    if (!runner || runner->IsDie()) return;
    if (distance > 0.0f && engine::distance(transform().position(), runner->transform().position()) > distance) return;
    engine::Vec3 position = transform().localPosition();
    position.x -= speed;
    transform().setLocalPosition(position);
    // Returns to the start itself and drops any overshoot: -19.1 and -19.3 both lead back to
    // local.
    if (position.x <= kJumpBackX) transform().setLocalPosition(local);
}
