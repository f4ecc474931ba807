/*
 * Turns changes of an object's activity and of the own enabled flag into Awake, OnEnable and
 * OnDisable. The flag enableCalled_ pairs those last two hooks, and setEnableCalled copies it to
 * the scene before either hook runs. Routines go to the scene's scheduler, with this behaviour as
 * their owner.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Behaviour::activate() {
    if (!awakened_) {
        awakened_ = true;
        Awake();
        // Awake may have switched the object off; OnEnable then waits for the next activation.
        if (!gameObject().activeInHierarchy()) return;
    }
    // If Awake disabled and re-enabled this behaviour, OnEnable has already run, and enableCalled_
    // prevents a second call.
    if (enabled_ && !enableCalled_) {
        setEnableCalled(true);
        OnEnable();
    }
}

void Behaviour::deactivate() {
    // Routines are stopped before OnDisable; setEnabled(false) alone does not stop them.
    gameObject().scene().scheduler().stopAll(*this);
    if (enableCalled_) {
        setEnableCalled(false);
        OnDisable();
    }
}

void Behaviour::setEnableCalled(bool called) {
    enableCalled_ = called;
    gameObject().scene().behaviourStateChanged(*this);
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject().activeInHierarchy()) return;
    if (enabled) {
        // Not awakened yet when an earlier sibling's hook enables it mid-activation: Awake first.
        activate();
    } else if (enableCalled_) {
        setEnableCalled(false);
        OnDisable();
    }
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return gameObject().scene().scheduler().start(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) { gameObject().scene().scheduler().stop(handle); }

void Behaviour::stopAllRoutines() { gameObject().scene().scheduler().stopAll(*this); }

bool Behaviour::isRoutineRunning(RoutineHandle handle) const {
    return gameObject().scene().scheduler().isRunning(handle);
}

}  // namespace engine
