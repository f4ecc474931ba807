/*
 * Averages per-frame rates over windows of updateInterval seconds of real time. OnDrawFPS turns
 * the clock's movement into a frame length and passes it to count, which replaces fps only when a
 * window runs out.
 */
#include "ui/widgets/FPS.h"

#include "engine/loop/Engine.h"

void FPS::OnStart() {
    timeleft = updateInterval;
    if (const engine::Engine* const engine = engine::Engine::instance()) lastFrameAt = engine->realClock().now();
}

void FPS::OnDrawFPS() {
    const engine::Engine* const engine = engine::Engine::instance();
    if (!engine) return;
    const double now = engine->realClock().now();
    const double elapsed = now - lastFrameAt;
    lastFrameAt = now;
    // A clock that did not move (a test's hand clock) counts the fixed step instead.
    const double frame = elapsed > 0.0 ? elapsed : engine::Time::kStep;
    count(static_cast<float>(frame), engine->time().timeScale());
}

void FPS::count(float frameSeconds, float timeScale) {
    if (frameSeconds <= 0.0f) return;
    timeleft -= frameSeconds;
    accum += timeScale / frameSeconds;
    ++frames;
    if (timeleft > 0.0f) return;
    // Two frames of 0.25 s at scale 1 use up 0.5 s and add 4 + 4, giving 8 / 2 = 4.
    fps = accum / static_cast<float>(frames);
    timeleft = updateInterval;
    accum = 0.0f;
    frames = 0;
}
