#include "services/PoolMember.h"

#include "core/Eventon.h"
#include "engine/scene/GameObject.h"

namespace {
using ReturnChannel = Eventon<PoolMemberOnReturn>;
}

void PoolMember::Init(engine::Transform* ownerTransform, engine::Vec3 templateScale, std::string templateName) {
    owner = ownerTransform;
    scale = templateScale;
    name = std::move(templateName);
}

// Keyed by the copy's transform: a return reaches its own copy, not every copy in play.
void PoolMember::OnEnable() {
    ReturnChannel::subscribeKeyed(&transform(), ReturnChannel::Delegate::of<&PoolMember::OnPoolMemberOnReturn>(this));
}

void PoolMember::OnDisable() {
    ReturnChannel::unsubscribeKeyed(&transform(), ReturnChannel::Delegate::of<&PoolMember::OnPoolMemberOnReturn>(this));
}

void PoolMember::OnPoolMemberOnReturn(PoolMemberOnReturn param) {
    if (param.poolMember.get() == &transform()) OnReturn();
}

void PoolMember::OnReturn() {
    // The scale goes back first, in the parent the copy has now; the change of parent then
    // keeps the world placement.
    transform().setLocalScale(scale);
    if (engine::Transform* const home = owner.get()) {
        transform().setPosition(home->position());
        transform().setParent(home, true);
    } else {
        transform().setPosition({0.0f, 0.0f, 0.0f});
    }
    gameObject().setActive(false);
}
