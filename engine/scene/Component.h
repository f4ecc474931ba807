#pragma once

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

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
};

}  // namespace engine
