#include "engine/loop/Engine.h"

#include <algorithm>
#include <chrono>
#include <ctime>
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
    time_.setBlend(1.0);
    const double processStart = processCpuNow();
    chargeTail(stepFrom(threadCpuNow()));
    stats_.cpuSeconds += processCpuNow() - processStart;
}

void Engine::chargeTail(double lastReading) { stats_.mainThreadSeconds += threadCpuNow() - lastReading; }

double Engine::renderStage() {
    const double renderStart = threadCpuNow();
    for (FrameService* s : services_) s->render();
    const double renderEnd = threadCpuNow();
    stats_.renderSeconds += renderEnd - renderStart;
    return renderEnd;
}

double Engine::stepFrom(double threadStart, bool drawn) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (frameClock_) frameClock_->advance(Time::kStep);
    time_.beginFrame();

    stage_ = StepStage::input;
    for (FrameService* s : services_) s->pollInput();
    stage_ = StepStage::physics;
    // The physics stage never waits, so its real time is its CPU time; the steady clock is
    // read in user space, where the thread's CPU clock costs a system call the simulation
    // would pay for.
    const auto physicsStart = std::chrono::steady_clock::now();
    for (FrameService* s : services_) s->physicsStep(time_);
    stats_.physicsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - physicsStart).count();

    stage_ = StepStage::update;
    scene_->update();
    stage_ = StepStage::routines;
    scene_->resumeRoutines();
    stage_ = StepStage::lateUpdate;
    scene_->lateUpdate();
    stage_ = StepStage::render;
    // Drawn before the step's destroys: what went away in this step is still seen once.
    const double renderEnd = drawn ? renderStage() : threadCpuNow();
    stats_.mainThreadSeconds += renderEnd - threadStart;
    scene_->flushDestroyed();
    debugLines_.expire(time_.time());
    for (FrameService* s : services_) s->endFrame();
    stage_ = StepStage::between;

    ++stats_.frames;
    const auto wallEnd = std::chrono::steady_clock::now();
    stats_.wallSeconds += std::chrono::duration<double>(wallEnd - wallStart).count();
    if (stats_.frames == 1) stats_.firstFrameEnd = wallEnd;
    return renderEnd;
}

double Engine::drawFrom(double threadStart) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double renderEnd = renderStage();
    stats_.mainThreadSeconds += renderEnd - threadStart;
    stats_.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return renderEnd;
}

int Engine::frame(int maxSteps) {
    const double processStart = processCpuNow();
    const StepPlanner::Plan plan = planner_.plan(clock_->now());
    const int steps = std::min(plan.steps, std::max(0, maxSteps));
    time_.setBlend(plan.blend);
    double reading = threadCpuNow();
    if (planner_.rate() <= 0.0) {
        for (FrameService* s : services_) s->pollInput();
        for (FrameService* s : services_) s->heldFrame();
    }
    if (steps == 0) reading = drawFrom(reading);
    for (int i = 0; i < steps && !quitRequested_; ++i) {
        const bool drawn = i == steps - 1;
        if (drawn)
            for (FrameService* s : services_) s->beforeDrawnStep();
        reading = stepFrom(reading, drawn);
    }
    chargeTail(reading);
    stats_.cpuSeconds += processCpuNow() - processStart;
    return steps;
}

void Engine::waitForDisplay(double frameStart) const {
    // A display that says it waits for its refresh but does not (some drivers) must not
    // spin the loop: no more than kMaxDisplayRate frames a second.
    constexpr double kMaxDisplayRate = 250.0;
    const bool displayWaits = std::any_of(services_.begin(), services_.end(),
                                          [](const FrameService* s) { return s->pacesDisplay(); });
    const double now = clock_->now();
    const double wait = displayWaits ? frameStart + 1.0 / kMaxDisplayRate - now : planner_.untilNextStep(now);
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

long Engine::run(long maxFrames) {
    long frames = 0;
    if (options_.pacing == Pacing::Paced) {
        while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
            const double frameStart = clock_->now();
            const long left = maxFrames < 0 ? StepPlanner::kMaxStepsPerFrame : maxFrames - frames;
            frames += frame(static_cast<int>(std::min<long>(left, StepPlanner::kMaxStepsPerFrame)));
            if (!quitRequested_) waitForDisplay(frameStart);
        }
        return frames;
    }
    // Steps run back to back share their clock reads: the reading after one step's render
    // stage starts the next one, which so also pays for the tail of the one before (its
    // destroys and end-of-step hooks); the last tail is charged when the run ends. The
    // process's clock (which sums every thread) is read once.
    time_.setBlend(1.0);
    const double processStart = processCpuNow();
    double reading = threadCpuNow();
    while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
        reading = stepFrom(reading);
        ++frames;
    }
    chargeTail(reading);
    stats_.cpuSeconds += processCpuNow() - processStart;
    return frames;
}

}  // namespace engine
