#pragma once

#include "engine/scene/Behaviour.h"

/// The game's lifecycle base: the engine's activation, first frame, late update and
/// deactivation become Enable, OnStart, OnUpdate and Disable. Every subclass overrides all four.
class Bhv : public engine::Behaviour {
protected:
    virtual void Enable() = 0;
    virtual void OnStart() = 0;
    /// Runs in the late update: after every ordinary Update of the frame.
    virtual void OnUpdate() = 0;
    virtual void Disable() = 0;

private:
    void OnEnable() final { Enable(); }
    void Start() final { OnStart(); }
    void LateUpdate() final { OnUpdate(); }
    void OnDisable() final { Disable(); }
};
