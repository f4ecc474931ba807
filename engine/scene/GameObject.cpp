/*
 * Implements the scene tree's nodes: activity, ownership of components and children, and moves
 * between parents. An object's effective activity combines its own flag, its parent's effective
 * activity and whether it is being destroyed; changes run down the tree, calling behaviour hooks
 * on the way. Those hooks may alter the tree in the middle of a walk, so the walks recheck state
 * after them. Destruction is left to the scene's queue.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children and components go first, so that a reference to this object still reads
    // alive while they are torn down.
    children_.clear();
    components_.clear();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Under an inactive parent this changes nothing but the own flag, which takes effect once the
    // parent becomes active.
    propagateActive(parentActive && active && !destroying_);
}

void GameObject::propagateActive(bool active) {
    if (activeInHierarchy_ == active) return;
    activeInHierarchy_ = active;
    ++scene_.activityVersion_;
    // Before any hook runs: a hook that turns the object back finds the lists as they should be.
    for (const auto& component : components_) Scene::noteActive(*component, active);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // A hook may have flipped this object back; that change has handled the rest.
        if (activeInHierarchy_ != active) return;
        if (auto* behaviour = dynamic_cast<Behaviour*>(components_[i].get()))
            active ? behaviour->activate() : behaviour->deactivate();
    }
    // Copied because a hook may reparent children and change children_ during the walk; a child
    // that has left is skipped below.
    std::vector<GameObject*> kids;
    kids.reserve(children_.size());
    for (const auto& child : children_) kids.push_back(child.get());
    for (GameObject* kid : kids) {
        if (activeInHierarchy_ != active) return;
        if (kid->parent_ == this) kid->propagateActive(active && kid->activeSelf_ && !kid->destroying_);
    }
}

void GameObject::destroy() { scene_.queueDestroy(*this); }

void GameObject::attach(std::unique_ptr<Component> component, std::type_index type, std::uint8_t frameHooks) {
    Component& c = *component;
    // The owner comes first, since registration asks the component for its object. Activation
    // comes last, since the scene ignores state changes of a behaviour that has no slot yet.
    c.owner_ = this;
    components_.push_back(std::move(component));
    scene_.registerComponent(c, type, frameHooks);
    if (auto* behaviour = dynamic_cast<Behaviour*>(&c); behaviour && activeInHierarchy_) behaviour->activate();
}

bool GameObject::reparent(GameObject* newParent) {
    if (newParent == parent_) return true;
    // Climbs from the new parent to its root. Moving A under its grandchild C visits C, B, then A,
    // and is refused.
    for (const GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return false;
    if (newParent && &newParent->scene_ != &scene_) return false;

    // Must be looked up before linkParent, because the list is found through the current parent.
    // Meanwhile `self` holds the ownership.
    auto& from = scene_.siblingsOf(*this);
    const auto it = std::find_if(from.begin(), from.end(), [this](const auto& o) { return o.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    linkParent(newParent);
    (newParent ? newParent->children_ : scene_.roots_).push_back(std::move(self));
    return true;
}

void GameObject::refreshActive() {
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    propagateActive(parentActive && activeSelf_ && !destroying_);
}

GameObject* GameObject::findChild(std::string_view name) const {
    // Each child's subtree is searched before its next sibling: a match inside the first child
    // wins over a second child of that name.
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (GameObject* found = child->findChild(name)) return found;
    }
    return nullptr;
}

}  // namespace engine
