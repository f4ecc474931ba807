#pragma once

#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

/// An engine with a physics world. The world is declared first, so it outlives the scene.
struct PhysicsScene {
    PhysicsWorld physics;
    Engine engine;

    PhysicsScene() { engine.addService(physics); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }

    /// An object at `position` on `layer` with a box collider of `size`.
    GameObject& box(const std::string& name, Vec2 position, Vec2 size, int layer = 0, bool trigger = false) {
        GameObject& object = engine.scene().createObject(name);
        object.setLayer(layer);
        object.transform().setPosition(Vec3(position));
        object.addComponent<BoxCollider2D>(size).setTrigger(trigger);
        return object;
    }

    /// A box with a body of `type`.
    Rigidbody2D& body(const std::string& name, Vec2 position, Vec2 size, BodyType type = BodyType::Dynamic,
                      int layer = 0) {
        GameObject& object = box(name, position, size, layer);
        return object.addComponent<Rigidbody2D>(type);
    }
};

/// Writes every physics callback it receives as "<kind>:<other object>".
class ContactLog : public Behaviour {
public:
    explicit ContactLog(std::vector<std::string>& calls) : calls_(calls) {}

    void OnTriggerEnter2D(Collider2D& other) override { log("enter", other); }
    void OnTriggerStay2D(Collider2D& other) override { log("stay", other); }
    void OnTriggerExit2D(Collider2D& other) override { log("exit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        log("collide", *c.collider);
        lastCollision = c;
    }
    void OnCollisionExit2D(const Collision2D& c) override { log("part", *c.collider); }

    Collision2D lastCollision;

private:
    void log(const char* kind, const Collider2D& other) {
        calls_.push_back(std::string(kind) + ":" + other.gameObject().name());
    }
    std::vector<std::string>& calls_;
};

}  // namespace physics_test
