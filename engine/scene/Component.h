#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;

/// A part of a scene object, owned by it. Added with GameObject::addComponent.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// Rises with each component the scene registers: ties of a draw order break by it.
    std::uint64_t serial() const { return serial_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    std::uint64_t serial_ = 0;
    // The scene's list of active components of this type, when it keeps one, and the place
    // in it while the object is active in the hierarchy.
    std::vector<Component*>* activeList_ = nullptr;
    std::size_t activeIndex_ = 0;
};

}  // namespace engine
