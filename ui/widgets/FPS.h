#pragma once

#include <cstdint>
#include <tuple>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"

/// Measures the frame rate: the mean of the per-frame rates (scaled by the time scale) over
/// each `updateInterval` seconds. A frame lasts the real time since the last one.
class FPS : public Bhv {
public:
    float accum = 0.0f;
    float timeleft = 0.0f;
    /// The last measured frame rate.
    float fps = 0.0f;
    std::int32_t frames = 0;
    float updateInterval = 0.5f;

    /// One frame of `frameSeconds` at time scale `timeScale`.
    void count(float frameSeconds, float timeScale);
    float GetFPS() const { return fps; }

    static constexpr auto fields() {
        return std::tuple{engine::reflect::field("updateInterval", &FPS::updateInterval)};
    }

protected:
    void Enable() override {}
    void OnStart() override;
    void OnUpdate() override { OnDrawFPS(); }
    void Disable() override {}

private:
    /// Counts this frame, timed on the engine's real clock.
    void OnDrawFPS();
    double lastFrameAt = 0.0;
};
