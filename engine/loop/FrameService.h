#pragma once

namespace engine {

class Time;

/// A platform service with a place in the frame: input, physics, rendering, audio.
/// Registered with Engine::addService; called in registration order within each stage.
class FrameService {
public:
    virtual ~FrameService() = default;
    /// Before the input of a step that will be drawn (the last of a displayed frame), in a
    /// loop that draws between steps: the moment to note where things stand.
    virtual void beforeDrawnStep() {}
    virtual void pollInput() {}
    /// A displayed frame while the steps are held (a step rate of 0): the input is polled
    /// (pollInput, so the window still answers) and then this, with no step run.
    virtual void heldFrame() {}
    virtual void physicsStep(const Time& /*time*/) {}
    virtual void render() {}
    virtual void endFrame() {}
    /// Presenting waits for the display's refresh, so the loop need not wait itself.
    virtual bool pacesDisplay() const { return false; }
};

}  // namespace engine
