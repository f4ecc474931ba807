#include "game/Shuttle.h"

#include "core/Singleton.h"
#include "engine/scene/Transform.h"
#include "game/GameMng.h"
#include "game/Player.h"
#include "game/TransformMng.h"

namespace {
constexpr float kArrived = 1e-4f;

/// The course's movers go on: the run is not frozen for them and the runner is alive.
bool runGoesOn() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || manager->isFrozen(Mover::background)) return false;
    const Player* const runner = manager->getPlayer();
    return runner && !runner->IsDie();
}

engine::Vec3 toWorld(const engine::Transform& transform, engine::Vec3 local) {
    const engine::Transform* const parent = transform.parent();
    return parent ? parent->transformPoint(local) : local;
}
}  // namespace

void Shuttle::Enable() {
    // A pooled piece comes back with its shuttle where it was left: start again from the start.
    if (!hasStart_) {
        start_ = transform().localPosition();
        hasStart_ = true;
    }
    transform().setLocalPosition(start_);
    outward_ = true;
    if (TransformMng* const mover = Singleton<TransformMng>::Ins())
        mover->Add(Transporter{engine::Ref<engine::Transform>(transform()), target(), 0.0f});
}

void Shuttle::Disable() {
    if (TransformMng* const mover = Singleton<TransformMng>::Ins()) mover->Remove(&transform());
}

engine::Vec3 Shuttle::target() const {
    return toWorld(transform(), outward_ ? start_ + offset : start_);
}

void Shuttle::OnUpdate() {
    TransformMng* const mover = Singleton<TransformMng>::Ins();
    if (!mover) return;
    mover->Add(Transporter{engine::Ref<engine::Transform>(transform()), target(), 0.0f});
    if (engine::distance(transform().position(), target()) <= kArrived) outward_ = !outward_;
    mover->SetDirection(&transform(), target());
    mover->SetSpeed(&transform(), runGoesOn() ? speed : 0.0f);
}
