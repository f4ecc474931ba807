#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/routine/Scheduler.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Behaviour;
class Clock;
class Time;

/// Owns every scene object (roots directly, the rest through their parents), keeps the
/// per-type registry of live components and runs the behaviours' per-frame hooks.
class Scene {
public:
    Scene(const Time& time, const Clock& realClock);
    /// Destroys every object, with OnDisable and OnDestroy as at the end of a frame.
    ~Scene();
    /// The same, leaving an empty scene: for an owner whose hooks still reach the scene.
    void destroyAll();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Makes an object under `parent` (nullptr: a root). Components added to an inactive
    /// object get Awake and OnEnable only when it becomes active: build a tree inactive,
    /// then activate it, and every Awake sees the whole tree.
    GameObject& createObject(std::string name, Transform* parent = nullptr, bool active = true);

    /// The first component registered as exactly T whose object is active in the hierarchy.
    template <class T>
    T* findActive() const {
        const auto it = registry_.find(typeid(T));
        if (it == registry_.end()) return nullptr;
        for (Component* c : it->second)
            if (c->gameObject().activeInHierarchy() && !c->gameObject().isDestroying()) return static_cast<T*>(c);
        return nullptr;
    }

    /// Every live component registered as exactly T, in creation order.
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> found;
        const auto it = registry_.find(typeid(T));
        if (it == registry_.end()) return found;
        for (Component* c : it->second)
            if (includeInactive || c->gameObject().activeInHierarchy()) found.push_back(static_cast<T*>(c));
        return found;
    }

    /// Calls `visit(T&)` on every component registered as exactly T whose object is active in
    /// the hierarchy, in creation order, until it returns true; findAll without the copy.
    template <class T, class Visit>
    void visitActive(Visit&& visit) const {
        const auto it = registry_.find(typeid(T));
        if (it == registry_.end()) return;
        for (Component* c : it->second)
            if (c->gameObject().activeInHierarchy() && visit(*static_cast<T*>(c))) return;
    }

    /// Every component registered as exactly T whose object is active in the hierarchy, in no
    /// set order (Component::serial gives the creation order). Kept as objects turn active and
    /// inactive and components come and go, so reading it walks no asleep component; the
    /// first call for a type starts keeping it. Changes whenever activityVersion() does.
    template <class T>
    std::span<Component* const> activeOf() {
        return keepActive(typeid(T));
    }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    Scheduler& scheduler() { return scheduler_; }
    /// Changes whenever a component is added or removed or an object turns active or inactive
    /// in the hierarchy: a reader of who is alive can tell at a glance that nothing has.
    std::uint64_t activityVersion() const { return activityVersion_; }
    /// Changes whenever a component is added or removed.
    std::uint64_t registryVersion() const { return registryVersion_; }
    std::size_t behaviourCount() const;

    // The frame's phases, in the order the loop calls them.
    void update();
    void resumeRoutines() { scheduler_.resumeDue(); }
    void lateUpdate();
    void flushDestroyed();

private:
    friend class Behaviour;
    friend class GameObject;

    void registerComponent(Component& component, std::type_index type, std::uint8_t frameHooks);
    /// The active list of `type`, started from the registry on first use.
    const std::vector<Component*>& keepActive(std::type_index type);
    /// Puts `component` in or out of its type's active list, if one is kept.
    static void noteActive(Component& component, bool active);
    /// Mirrors a behaviour's enabled and started flags into its slot's state.
    void behaviourStateChanged(const Behaviour& behaviour);
    void queueDestroy(GameObject& object);
    void destroyNow(GameObject& object);
    void callOnDestroy(GameObject& object);
    void unregisterTree(GameObject& object);
    std::vector<std::unique_ptr<GameObject>>& siblingsOf(const GameObject& object);

    std::unordered_map<std::type_index, std::vector<Component*>> registry_;
    std::unordered_map<const Component*, std::type_index> registeredAs_;
    std::unordered_map<std::type_index, std::vector<Component*>> active_;  // types asked for by activeOf
    std::uint64_t nextSerial_ = 1;
    std::vector<Behaviour*> behaviours_;  // creation order; nullptr once destroyed
    // Per slot of behaviours_: kLive (OnEnable called), kStarted, and the frame hooks its type
    // overrides (Behaviour::kUpdates, kLateUpdates). The frame's loops read these bytes instead
    // of every behaviour: most are asleep in pools or have nothing to do each frame, and
    // visiting each one is a cache miss per behaviour.
    std::vector<std::uint8_t> behaviourStates_;
    static constexpr std::uint8_t kLive = 1;
    static constexpr std::uint8_t kStarted = 2;
    static constexpr std::uint8_t kHooks = Behaviour::kUpdates | Behaviour::kLateUpdates;
    std::uint64_t activityVersion_ = 0;
    std::uint64_t registryVersion_ = 0;
    bool startsPending_ = false;  // some behaviour may be live and not started yet
    bool behavioursRemoved_ = false;      // nullptr slots wait for the end of the frame
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    Scheduler scheduler_;
};

}  // namespace engine
