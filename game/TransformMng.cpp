#include "game/TransformMng.h"

#include "core/Eventon.h"
#include "engine/jobs/MoveTowards.h"
#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"

namespace {
using ReturnChannel = Eventon<PoolMemberOnReturn>;
}

void TransformMng::Enable() {
    if (gameObject().activeInHierarchy())
        ReturnChannel::subscribe(ReturnChannel::Delegate::of<&TransformMng::onPoolMemberReturn>(this));
}

void TransformMng::Disable() {
    ReturnChannel::unsubscribe(ReturnChannel::Delegate::of<&TransformMng::onPoolMemberReturn>(this));
}

void TransformMng::onPoolMemberReturn(PoolMemberOnReturn event) { Remove(event.poolMember.get()); }

TransformMng::ContainResult TransformMng::GetContainResult(const engine::Transform* transform) const {
    ContainResult result;
    if (!transform) return result;
    // The last entry for it (Add keeps one per transform).
    for (std::size_t i = transporters.size(); i-- > 0;)
        if (transporters[i].transform == transform) return {static_cast<int>(i), true};
    return result;
}

void TransformMng::Add(Transporter transporter) {
    if (!transporter.transform || GetContainResult(transporter.transform.get()).isContain) return;
    transporters.push_back(std::move(transporter));
}

void TransformMng::Remove(const engine::Transform* transform) {
    if (const ContainResult found = GetContainResult(transform); found.isContain)
        transporters.erase(transporters.begin() + found.index);
}

void TransformMng::SetDirection(const engine::Transform* transform, engine::Vec3 direction) {
    if (const ContainResult found = GetContainResult(transform); found.isContain)
        transporters[static_cast<std::size_t>(found.index)].direction = direction;
}

void TransformMng::SetSpeed(const engine::Transform* transform, float speed) {
    if (const ContainResult found = GetContainResult(transform); found.isContain)
        transporters[static_cast<std::size_t>(found.index)].speed = speed;
}

engine::Vec3 TransformMng::GetDirection(const engine::Transform* transform) const {
    const ContainResult found = GetContainResult(transform);
    return found.isContain ? transporters[static_cast<std::size_t>(found.index)].direction : engine::Vec3{};
}

float TransformMng::GetSpeed(const engine::Transform* transform) const {
    const ContainResult found = GetContainResult(transform);
    return found.isContain ? transporters[static_cast<std::size_t>(found.index)].speed : 0.0f;
}

void TransformMng::Move() {
    engine::Engine* const engine = engine::Engine::instance();
    if (!engine || engine->time().timeScale() <= 0.0f || transporters.empty()) return;
    // The job's arrays keep their room from frame to frame: refilled, never reallocated.
    moved.clear();
    directions.clear();
    speeds.clear();
    for (const Transporter& entry : transporters) {
        engine::Transform* const transform = entry.transform.get();
        if (!transform) continue;
        moved.push_back(transform);
        directions.push_back(entry.direction);
        speeds.push_back(entry.speed);
    }
    engine::moveTowardsInParallel(engine->jobs(), moved, directions, speeds);
}
