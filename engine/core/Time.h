#pragma once

namespace engine {

/// Game time of the frame loop. Every step is one fixed 1/60 s of game time; the time scale
/// scales it (0 freezes game time, real time goes on). What runs "once a frame" in the game
/// runs once a step; the display draws as often as it can, between steps.
class Time {
public:
    static constexpr double kStep = 1.0 / 60.0;

    /// Scaled seconds of the current frame's step.
    double deltaTime() const { return kStep * timeScale_; }
    double unscaledDeltaTime() const { return kStep; }
    /// Scaled game seconds since the engine started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    /// Steps begun since the engine started (the first is 1).
    long frameCount() const { return frameCount_; }
    /// How far the frame being drawn stands between the last step (0) and the next (1):
    /// moving things are drawn that far from where the step before the last left them
    /// towards where the last one did. 1 (draw the last step as it is) in fast mode.
    double blend() const { return blend_; }
    void setBlend(double blend) { blend_ = blend < 0.0 ? 0.0 : (blend > 1.0 ? 1.0 : blend); }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }

    int targetFrameRate() const { return targetFrameRate_; }
    /// The frame rate the game asks for. The loop steps 60 times a second and draws as the
    /// display allows whatever it says; it is kept as the game's own statement of its rate.
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Called by the loop at the start of each step.
    void beginFrame() {
        ++frameCount_;
        time_ += deltaTime();
        unscaledTime_ += kStep;
    }

private:
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    long frameCount_ = 0;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = 60;
    double blend_ = 1.0;
};

}  // namespace engine
