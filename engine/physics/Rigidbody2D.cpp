/*
 * Keeps a component and its Box2D body in step over the component's life. Enabling builds the body
 * from the stored settings and the transform, registers it, then asks for the colliders below to
 * be rebuilt; disabling undoes this and saves the velocity for the next enable. Setters store the
 * value first and pass it on only if a body exists, so settings made while disabled take effect
 * when the body is made.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Log.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

b2BodyType toB2(BodyType type) {
    switch (type) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

}  // namespace

std::string_view toString(BodyType type) {
    switch (type) {
    case BodyType::Kinematic: return "kinematic";
    case BodyType::Static: return "static";
    case BodyType::Dynamic: break;
    }
    return "dynamic";
}

std::optional<BodyType> bodyTypeFromString(std::string_view name) {
    for (const BodyType type : {BodyType::Dynamic, BodyType::Kinematic, BodyType::Static})
        if (toString(type) == name) return type;
    return std::nullopt;
}

// Box2D's body holds a raw pointer to this component, so it must not outlive it.
Rigidbody2D::~Rigidbody2D() {
    if (world_) OnDisable();
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld* const world = PhysicsWorld::current();
    if (!world) {
        Log::warning("physics: Rigidbody2D on '" + gameObject().name() + "' has no physics world; it stays still");
        return;
    }
    makeBody(world->box2d());
    world->addBody(*this);
    world->requestBuildBelow(*this);
}

void Rigidbody2D::makeBody(b2World& world) {
    const Transform& t = transform();
    b2BodyDef def;
    def.type = toB2(bodyType_);
    def.position = engine::toB2(t.position().xy());
    def.angle = toRadians(t.rotation());
    def.linearVelocity = engine::toB2(velocity_);
    def.gravityScale = gravityScale_;
    def.fixedRotation = fixedRotation_;
    def.enabled = simulated_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world.CreateBody(&def);
    syncedPosition_ = t.position().xy();
    syncedRotation_ = t.rotation();
    bodyPosition_ = fromB2(body_->GetPosition());
    bodyAngle_ = body_->GetAngle();
}

void Rigidbody2D::OnDisable() {
    if (!world_) return;
    PhysicsWorld& world = *world_;
    // Read before DestroyBody, after which body_ dangles; makeBody starts the next body with it.
    velocity_ = fromB2(body_->GetLinearVelocity());
    // DestroyBody also frees the body's fixtures, so the colliders must let go of theirs first.
    world.releaseCollidersOn(*this);
    world.box2d().DestroyBody(body_);
    body_ = nullptr;
    world.removeBody(*this);
}

void Rigidbody2D::setBodyType(BodyType type) {
    bodyType_ = type;
    if (body_) body_->SetType(toB2(type));
}

Vec2 Rigidbody2D::velocity() const { return body_ ? fromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(engine::toB2(velocity));
}

// Without a body the impulse is lost, not kept for later; the true wakes a sleeping body.
void Rigidbody2D::addImpulse(Vec2 impulse) {
    if (body_) body_->ApplyLinearImpulseToCenter(engine::toB2(impulse), true);
}

float Rigidbody2D::mass() const { return body_ ? body_->GetMass() : 0.0f; }

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    // SetGravityScale does not wake a body: one asleep at scale 0 would keep hanging after a
    // change to 1.
    body_->SetAwake(true);
}

void Rigidbody2D::setSimulated(bool simulated) {
    simulated_ = simulated;
    if (body_) body_->SetEnabled(simulated);
}

void Rigidbody2D::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (body_) body_->SetFixedRotation(fixed);
}

}  // namespace engine
