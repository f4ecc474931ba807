#pragma once

#include <chrono>

#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/DebugLines.h"
#include "engine/core/Time.h"
#include "engine/jobs/JobSystem.h"
#include "engine/loop/StepPlanner.h"
#include "engine/scene/Scene.h"

namespace engine {

class FrameService;

enum class Pacing {
    /// Steps as the wall clock owes them and draws once a displayed frame, moving things
    /// drawn between the last two steps (a window a person watches, at any refresh rate).
    Paced,
    Fast,  ///< one step and one drawing per frame, back to back (headless runs, tests, bots, benchmarks)
};

/// Where the loop stands within a step, for what must know whether the physics step has run.
enum class StepStage { between, input, physics, update, routines, lateUpdate, render };

struct EngineOptions {
    Pacing pacing = Pacing::Fast;
    /// Real clock for real-time waits; not owned. When absent, paced mode uses the system
    /// clock and fast mode a clock that moves one step per frame, so that a fast run is
    /// deterministic.
    Clock* realClock = nullptr;
};

struct FrameStats {
    long frames = 0;
    double cpuSeconds = 0.0;      ///< process CPU time spent in frames (run() adds its own on return)
    double physicsSeconds = 0.0;  ///< real time spent in the physics stage (it never waits)
    double renderSeconds = 0.0;   ///< thread CPU time spent in the render stage
    double mainThreadSeconds = 0.0;  ///< CPU time of the loop's own thread in frames
    double wallSeconds = 0.0;        ///< real time spent in frames (pacing sleeps excluded)
    std::chrono::steady_clock::time_point firstFrameEnd{};  ///< when the first frame was done
};

/// The platform: one per process at a time. Owns the scene and the loop. A step is
/// poll input -> physics -> Update -> routines -> LateUpdate -> (render) -> end-of-step destroys;
/// in fast mode every step is drawn, in paced mode the last step of each displayed frame is
/// (a frame that owes no step is drawn alone). Each input event reaches exactly one step.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process, or nullptr when none exists.
    static Engine* instance();

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    const Clock& realClock() const { return *clock_; }
    Pacing pacing() const { return options_.pacing; }
    DebugLines& debugLines() { return debugLines_; }
    JobSystem& jobs() { return jobs_; }

    /// Services are not owned and must outlive their registration.
    void addService(FrameService& service);
    void removeService(FrameService& service);

    /// Runs one step and draws it.
    void step();
    /// Runs until quit() or until `maxFrames` steps have run (negative: no limit). Returns the
    /// number of steps run.
    long run(long maxFrames = -1);
    /// Paced mode's displayed frame: the steps the real clock owes (at most `maxSteps`), then
    /// the drawing. Returns the steps run. run() calls it and then waits for the display.
    int frame(int maxSteps = StepPlanner::kMaxStepsPerFrame);
    void quit() { quitRequested_ = true; }
    /// Paced mode: the simulation's steps per step of the wall clock (StepPlanner::setRate).
    void setStepRate(double rate) { planner_.setRate(rate); }
    double stepRate() const { return planner_.rate(); }
    bool quitRequested() const { return quitRequested_; }

    const FrameStats& stats() const { return stats_; }
    StepStage stage() const { return stage_; }

private:
    /// CPU clocks in seconds. Each read is a system call of about half a microsecond, charged
    /// to the frame it measures; the process's clock also sums every thread of the process.
    static double processCpuNow();
    static double threadCpuNow();
    /// One step counted from the loop thread's CPU clock at `threadStart` up to the end of its
    /// render stage (of LateUpdate when it is not drawn); returns that clock there. What runs
    /// after it is not counted yet.
    double stepFrom(double threadStart, bool drawn = true);
    /// The render stage alone (a displayed frame that owes no step); returns the thread's CPU clock.
    double drawFrom(double threadStart);
    double renderStage();
    /// Paced mode: lets the display's refresh, or else the next step's due time, come.
    void waitForDisplay(double frameStart) const;
    /// Charges the loop thread's CPU since `lastReading` to the frames.
    void chargeTail(double lastReading);

    EngineOptions options_;
    std::unique_ptr<Clock> ownedClock_;
    ManualClock* frameClock_ = nullptr;  // advanced by the loop in fast mode
    Clock* clock_ = nullptr;
    Time time_;
    JobSystem jobs_;
    std::vector<FrameService*> services_;
    std::unique_ptr<Scene> scene_;
    DebugLines debugLines_;
    FrameStats stats_;
    StepPlanner planner_{Time::kStep};
    bool quitRequested_ = false;
    StepStage stage_ = StepStage::between;
};

}  // namespace engine
