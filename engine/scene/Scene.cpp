#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Behaviour.h"

namespace engine {

Scene::Scene(const Time& time, const Clock& realClock) : scheduler_(time, realClock) {}

Scene::~Scene() { destroyAll(); }

void Scene::destroyAll() {
    while (!roots_.empty()) destroyNow(*roots_.back());
}

GameObject& Scene::createObject(std::string name, Transform* parent, bool active) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    object.activeSelf_ = active;
    GameObject* const parentObject = parent ? &parent->gameObject() : nullptr;
    object.parent_ = parentObject;
    object.activeInHierarchy_ = active && (!parentObject || parentObject->activeInHierarchy_);
    (parentObject ? parentObject->children_ : roots_).push_back(std::move(owned));
    return object;
}

std::size_t Scene::behaviourCount() const {
    return static_cast<std::size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

void Scene::registerComponent(Component& component, std::type_index type) {
    registry_[type].push_back(&component);
    registeredAs_.emplace(&component, type);
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) behaviours_.push_back(behaviour);
}

void Scene::update() {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* const b = behaviours_[i];
        if (b && b->enableCalled_ && !b->started_) {
            b->started_ = true;
            b->Start();
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* const b = behaviours_[i];
        if (b && b->enableCalled_ && b->started_) b->Update();
    }
}

void Scene::lateUpdate() {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* const b = behaviours_[i];
        if (b && b->enableCalled_ && b->started_) b->LateUpdate();
    }
}

void Scene::queueDestroy(GameObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.emplace_back(object);
}

void Scene::flushDestroyed() {
    while (!destroyQueue_.empty()) {
        const std::vector<Ref<GameObject>> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const Ref<GameObject>& ref : queue)
            if (GameObject* object = ref.get()) destroyNow(*object);
    }
    if (behavioursRemoved_) std::erase(behaviours_, nullptr);
    behavioursRemoved_ = false;
}

void Scene::destroyNow(GameObject& object) {
    object.destroying_ = true;
    object.propagateActive(false);
    callOnDestroy(object);
    unregisterTree(object);
    auto& siblings = siblingsOf(object);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == siblings.end()) return;
    const std::unique_ptr<GameObject> doomed = std::move(*it);
    siblings.erase(it);
}

void Scene::callOnDestroy(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(object.components_[i].get()); b && b->awakened_) {
            b->awakened_ = false;
            b->OnDestroy();
        }
    // A hook may move a child away: walk the children as they were, skipping any that left.
    std::vector<GameObject*> kids;
    kids.reserve(object.children_.size());
    for (const auto& child : object.children_) kids.push_back(child.get());
    for (GameObject* kid : kids) {
        if (kid->parent_ != &object) continue;
        kid->destroying_ = true;
        callOnDestroy(*kid);
    }
}

void Scene::unregisterTree(GameObject& object) {
    for (const auto& component : object.components_) {
        const auto found = registeredAs_.find(component.get());
        if (found != registeredAs_.end()) {
            std::erase(registry_[found->second], component.get());
            registeredAs_.erase(found);
        }
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
            scheduler_.stopAll(*b);
            std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
            behavioursRemoved_ = true;
        }
    }
    for (const auto& child : object.children_) unregisterTree(*child);
}

std::vector<std::unique_ptr<GameObject>>& Scene::siblingsOf(const GameObject& object) {
    return object.parent_ ? object.parent_->children_ : roots_;
}

}  // namespace engine
