#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/render/SoftwareCanvas.h"

namespace engine {

class JobSystem;

/// Draws a canvas's calls on a thread of its own (big frames in strips on helper threads of
/// its own), so that the thread that recorded them goes on with the next frame meanwhile.
/// One frame at a time: start() waits for the one before. What the calls held is let go on
/// the thread that calls wait(), never on the drawer's.
class FrameDrawer {
public:
    FrameDrawer();
    /// Waits for the frame in flight.
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    /// Takes `frame`'s calls (leaving it empty) and draws them into `target`; returns at once.
    /// The target's pixels must not be touched, nor what the calls copy from changed, until
    /// wait() returns.
    void start(SoftwareCanvas& frame, const CanvasTarget& target);
    /// Returns once the frame started last is drawn (at once when none is in flight), letting
    /// go of what its calls held; rethrows what drawing it threw.
    void wait();
    /// A frame was started and not waited for (as the caller of start() and wait() sees it).
    bool inFlight() const { return inFlight_; }
    /// The helper threads a drawer draws its strips on besides its own.
    static unsigned helperCount();

private:
    void loop();

    std::unique_ptr<JobSystem> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    SoftwareCanvas frame_;  // the calls in flight: the drawer's alone from start() until it is done
    CanvasTarget target_;
    bool drawing_ = false;   // a frame is handed over and not yet drawn
    bool stopping_ = false;
    std::exception_ptr error_;
    bool inFlight_ = false;  // the owner's side
    std::thread thread_;     // last: starts once the rest is made
};

}  // namespace engine
