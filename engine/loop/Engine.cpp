#include "engine/loop/Engine.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/loop/FrameService.h"

namespace engine {

namespace {

Engine* gInstance = nullptr;

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

Engine::Engine(EngineOptions options) : options_(options) {
    if (gInstance) throw std::logic_error("only one Engine may exist at a time");
    if (options_.realClock) {
        clock_ = options_.realClock;
    } else if (options_.pacing == Pacing::Fast) {
        auto manual = std::make_unique<ManualClock>();
        frameClock_ = manual.get();
        ownedClock_ = std::move(manual);
        clock_ = frameClock_;
    } else {
        ownedClock_ = std::make_unique<SteadyClock>();
        clock_ = ownedClock_.get();
    }
    scene_ = std::make_unique<Scene>(time_, *clock_);
    gInstance = this;
}

Engine::~Engine() {
    // Teardown hooks may still reach the scene through Engine::instance().
    scene_->destroyAll();
    scene_.reset();
    gInstance = nullptr;
}

Engine* Engine::instance() { return gInstance; }

void Engine::addService(FrameService& service) { services_.push_back(&service); }

void Engine::removeService(FrameService& service) { std::erase(services_, &service); }

double Engine::processCpuNow() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

double Engine::threadCpuNow() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

void Engine::step() {
    const double processStart = processCpuNow();
    chargeTail(stepFrom(threadCpuNow()));
    stats_.cpuSeconds += processCpuNow() - processStart;
}

void Engine::chargeTail(double lastReading) { stats_.mainThreadSeconds += threadCpuNow() - lastReading; }

double Engine::stepFrom(double threadStart) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (frameClock_) frameClock_->advance(Time::kStep);
    time_.beginFrame();

    for (FrameService* s : services_) s->pollInput();
    // The physics stage never waits, so its real time is its CPU time; the steady clock is
    // read in user space, where the thread's CPU clock costs a system call the simulation
    // would pay for.
    const auto physicsStart = std::chrono::steady_clock::now();
    for (FrameService* s : services_) s->physicsStep(time_);
    stats_.physicsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - physicsStart).count();

    scene_->update();
    scene_->resumeRoutines();
    scene_->lateUpdate();
    const double renderStart = threadCpuNow();
    for (FrameService* s : services_) s->render();
    const double renderEnd = threadCpuNow();
    stats_.renderSeconds += renderEnd - renderStart;
    stats_.mainThreadSeconds += renderEnd - threadStart;
    scene_->flushDestroyed();
    debugLines_.expire(time_.time());
    for (FrameService* s : services_) s->endFrame();

    ++stats_.frames;
    const auto wallEnd = std::chrono::steady_clock::now();
    stats_.wallSeconds += std::chrono::duration<double>(wallEnd - wallStart).count();
    if (stats_.frames == 1) stats_.firstFrameEnd = wallEnd;
    return renderEnd;
}

long Engine::run(long maxFrames) {
    using clock = std::chrono::steady_clock;
    long frames = 0;
    auto deadline = clock::now();
    // Frames run back to back share their clock reads: the reading after one frame's render
    // stage starts the next one, which so also pays for the tail of the one before (its
    // destroys and end-of-frame hooks); the last tail is charged when the streak ends. The
    // process's clock (which sums every thread) is read once per streak.
    std::optional<double> lastReading;
    double streakStart = processCpuNow();
    const auto endStreak = [&] {
        if (lastReading) chargeTail(*lastReading);
        lastReading.reset();
        stats_.cpuSeconds += processCpuNow() - streakStart;
    };
    while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
        lastReading = stepFrom(lastReading ? *lastReading : threadCpuNow());
        ++frames;
        if (options_.pacing != Pacing::Paced || time_.targetFrameRate() < 1) continue;
        endStreak();  // the wait is not the next frame's
        const auto period = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(1.0 / time_.targetFrameRate()));
        deadline += period;
        const auto now = clock::now();
        if (deadline < now - period * 4) deadline = now;  // fell far behind: do not race to catch up
        std::this_thread::sleep_until(deadline);
        streakStart = processCpuNow();
    }
    endStreak();
    return frames;
}

}  // namespace engine
