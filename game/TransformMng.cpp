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
    // A transform has at most one entry that matches it (Add keeps one, and the entry of a
    // destroyed one matches nothing): the index points at it.
    if (slotsStale) reindex();
    const auto slot = slots.find(transform);
    if (slot == slots.end() || transporters[slot->second].transform != transform) return result;
    return {static_cast<int>(slot->second), true};
}

void TransformMng::reindex() const {
    slots.clear();
    for (std::size_t i = 0; i < transporters.size(); ++i)
        if (const engine::Transform* const transform = transporters[i].transform.get()) slots[transform] = i;
    slotsStale = false;
}

void TransformMng::Add(Transporter transporter) {
    if (!transporter.transform || GetContainResult(transporter.transform.get()).isContain) return;
    slots[transporter.transform.get()] = transporters.size();  // the look above left the index fresh
    transporters.push_back(std::move(transporter));
}

void TransformMng::Remove(const engine::Transform* transform) {
    if (const ContainResult found = GetContainResult(transform); found.isContain) {
        transporters.erase(transporters.begin() + found.index);
        slotsStale = true;  // the later entries moved down
    }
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
    // Each entry's life block and transform are cold: start loading a few entries ahead, so
    // that the loads overlap instead of following one another.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = transporters.size();
    for (std::size_t i = 0; i < kAhead && i < count; ++i) transporters[i].transform.prefetch();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) transporters[i + kAhead].transform.prefetch();
        const Transporter& entry = transporters[i];
        engine::Transform* const transform = entry.transform.get();
        if (!transform) continue;
        moved.push_back(transform);
        directions.push_back(entry.direction);
        speeds.push_back(entry.speed);
    }
    engine::moveTowardsInParallel(engine->jobs(), moved, directions, speeds);
}
