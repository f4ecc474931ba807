/*
 * Registers a collider with the current physics world while it is enabled, and passes shape
 * changes on as rebuild requests. The world sets and clears world_; while it is null, changes are
 * only stored, and the next registration builds the shape from them.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider2D::~Collider2D() {
    // Already null after OnDisable() or once the world is gone.
    if (world_) world_->removeCollider(*this);
}

void Collider2D::OnEnable() {
    PhysicsWorld* const world = PhysicsWorld::current();
    if (!world) {
        Log::warning("physics: collider on '" + gameObject().name() + "' has no physics world; it touches nothing");
        return;
    }
    world->addCollider(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider2D::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    markShapeChanged();  // a new fixture, so that its contacts end and begin cleanly
}

void Collider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    markShapeChanged();
}

void Collider2D::markShapeChanged() {
    if (world_) world_->requestBuild(*this);
}

}  // namespace engine
