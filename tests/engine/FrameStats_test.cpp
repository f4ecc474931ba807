#include <gtest/gtest.h>

#include <ctime>
#include <thread>

#include "engine/loop/Engine.h"
#include "engine/loop/FrameService.h"

using namespace engine;

namespace {

double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void burn(double seconds) {
    const double until = threadCpu() + seconds;
    while (threadCpu() < until) {
    }
}

/// Renders by keeping a second thread busy for 2 ms of CPU, and spends 1 ms of its own in
/// the physics stage and 1 ms at the end of each frame: the process's clock must see all of
/// it, the loop thread's only its own.
class BusyService final : public FrameService {
public:
    void physicsStep(const Time&) override { burn(0.001); }
    void endFrame() override { burn(0.001); }
    void render() override {
        std::thread([] { burn(0.002); }).join();
    }
};

}  // namespace

TEST(FrameStats, EveryFrameIsChargedToItsStagesAndTheProcessWhetherRunOrStepped) {
    Engine engine;
    BusyService service;
    engine.addService(service);

    engine.run(5);
    engine.step();
    engine.step();

    const FrameStats& stats = engine.stats();
    EXPECT_EQ(stats.frames, 7);
    EXPECT_GE(stats.physicsSeconds, 7 * 0.001);
    // The loop thread's own CPU outside the render stage: physics and every frame's end, the
    // last one of the run's streak included.
    EXPECT_GE(stats.mainThreadSeconds - stats.renderSeconds, 7 * 0.002);
    // The render thread's CPU is the process's, not the loop thread's.
    EXPECT_GE(stats.cpuSeconds, stats.mainThreadSeconds + 7 * 0.002);
    engine.removeService(service);
}
