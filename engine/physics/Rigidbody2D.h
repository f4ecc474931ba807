#pragma once

#include <array>
#include <cstdint>

#include "engine/content/EnumNames.h"

#include <optional>
#include <string_view>
#include <tuple>

#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"

class b2Body;
class b2World;

namespace engine {

class PhysicsWorld;

enum class BodyType {
    Dynamic,    ///< moved by gravity, forces and contacts
    Kinematic,  ///< moved by its velocity only; pushes dynamic bodies, never pushed
    Static,     ///< never moves by itself
};

std::string_view toString(BodyType type);
/// The names content files use for body types.
constexpr std::array<content::EnumName<BodyType>, 3> enumNames(BodyType) {
    return {{{"dynamic", BodyType::Dynamic}, {"kinematic", BodyType::Kinematic}, {"static", BodyType::Static}}};
}
/// "dynamic", "kinematic" or "static"; nullopt for anything else.
std::optional<BodyType> bodyTypeFromString(std::string_view name);

/// Makes its object a body of the physics world. Colliders on the object and on its
/// descendants (down to the next Rigidbody2D) hang on it. The world writes the body's pose
/// back to the transform after every step; a transform moved by code teleports the body.
/// Contacts need at least one dynamic body.
class Rigidbody2D final : public Behaviour {
public:
    explicit Rigidbody2D(BodyType type = BodyType::Dynamic) : bodyType_(type) {}
    ~Rigidbody2D() override;

    BodyType bodyType() const { return bodyType_; }
    void setBodyType(BodyType type);

    /// World units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    /// Changes the velocity at once by impulse / mass (a jump, a knock-back).
    void addImpulse(Vec2 impulse);
    float mass() const;

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);

    /// A body that is not simulated neither moves nor touches anything.
    bool simulated() const { return simulated_; }
    void setSimulated(bool simulated);

    /// On by default: side-on characters do not tip over.
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);

    /// Whether the body exists in a physics world right now.
    bool inWorld() const { return body_ != nullptr; }

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("bodyType", &Rigidbody2D::bodyType_), field("gravityScale", &Rigidbody2D::gravityScale_),
                          field("simulated", &Rigidbody2D::simulated_),
                          field("fixedRotation", &Rigidbody2D::fixedRotation_)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Makes the Box2D body in `world` from the component's state and its transform.
    void makeBody(b2World& world);

    friend class PhysicsWorld;
    friend class Collider2D;

    BodyType bodyType_;
    float gravityScale_ = 1.0f;
    bool simulated_ = true;
    bool fixedRotation_ = true;
    Vec2 velocity_{};  // kept while the body does not exist

    PhysicsWorld* world_ = nullptr;  // set while registered with a world
    b2Body* body_ = nullptr;
    Vec2 syncedPosition_{};   // transform pose as last synced with the body
    float syncedRotation_ = 0.0f;
    std::uint64_t syncedVersion_ = ~0ull;  // the transform's world version at that sync
    Vec2 bodyPosition_{};     // body pose as last synced with the transform
    float bodyAngle_ = 0.0f;  // radians
};

}  // namespace engine
