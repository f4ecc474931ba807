#pragma once

namespace engine {

class Time;

/// A platform service with a place in the frame: input, physics, rendering, audio.
/// Registered with Engine::addService; called in registration order within each stage.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void pollInput() {}
    virtual void physicsStep(const Time& /*time*/) {}
    virtual void render() {}
    virtual void endFrame() {}
};

}  // namespace engine
