#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider2D;
struct Collision2D;

/// A component with code. The engine calls its hooks in this order:
/// Awake (once, when its object is first active) -> OnEnable -> Start (once, before its
/// first Update) -> Update -> LateUpdate every frame -> OnDisable -> OnDestroy.
/// OnEnable and OnDisable come again on every later activation and deactivation.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, with its object active in the hierarchy (OnEnable has run, OnDisable not yet).
    bool isActiveAndEnabled() const { return enableCalled_; }

    /// Runs `routine` up to its first wait; it then resumes once per frame after Update until
    /// it ends, is stopped, or this behaviour's object becomes inactive or is destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    /// Physics callbacks, for both objects of a contact; called by the physics world.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    /// Which of Update and LateUpdate type T overrides (kUpdates, kLateUpdates): the scene calls
    /// only those. A hook counts as overridden unless T plainly inherits this class's empty one.
    static constexpr std::uint8_t kUpdates = 4;
    static constexpr std::uint8_t kLateUpdates = 8;
    template <class T>
    static constexpr std::uint8_t frameHooksOf() {
        constexpr bool inheritsUpdate = requires { requires std::same_as<decltype(&T::Update), void (Behaviour::*)()>; };
        constexpr bool inheritsLateUpdate =
            requires { requires std::same_as<decltype(&T::LateUpdate), void (Behaviour::*)()>; };
        return static_cast<std::uint8_t>((inheritsUpdate ? 0 : kUpdates) | (inheritsLateUpdate ? 0 : kLateUpdates));
    }

    void activate();
    void deactivate();
    void setEnableCalled(bool called);

    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    std::size_t slot_ = kNoSlot;  // its place in the scene's frame lists
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
};

}  // namespace engine
