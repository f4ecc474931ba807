#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

/// A node of the scene: a name, a physics layer, an active flag, a transform, components and
/// children. Owned by its parent (or by the scene for a root); refer to it through Ref.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer) {
        layer_ = layer;
        Transform::noteChange();
    }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Changes the own flag; activation and deactivation cascade to the children.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    Scene& scene() const { return scene_; }

    /// Marks the object (and its children) for destruction at the end of the frame.
    void destroy();
    bool isDestroying() const { return destroying_; }

    /// Adds a component; on an active object its Awake and OnEnable run at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        std::uint8_t hooks = 0;
        if constexpr (std::is_base_of_v<Behaviour, T>) hooks = Behaviour::frameHooksOf<T>();
        attach(std::move(owned), typeid(T), hooks);
        return component;
    }

    /// The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }

    /// Searches this object, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = getComponent<T>()) return own;
        for (const auto& child : children_)
            if (T* found = child->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// The first descendant with that name, at any depth, or nullptr.
    GameObject* findChild(std::string_view name) const;

private:
    friend class Scene;
    friend class Transform;

    /// `frameHooks`: which per-frame hooks a behaviour overrides (Behaviour::frameHooksOf).
    void attach(std::unique_ptr<Component> component, std::type_index type, std::uint8_t frameHooks);
    /// Moves this object under `parent`; false when that would make a cycle. Call
    /// refreshActive afterwards: the new parent may change its activity.
    bool reparent(GameObject* parent);
    /// Sets the parent link and its copy in the transform.
    void linkParent(GameObject* parent) {
        parent_ = parent;
        transform_.parent_ = parent ? &parent->transform_ : nullptr;
    }
    void refreshActive();
    void propagateActive(bool active);

    Scene& scene_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
