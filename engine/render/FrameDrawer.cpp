#include "engine/render/FrameDrawer.h"

#include <pthread.h>

#include <utility>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/UsableCores.h"

namespace engine {

// The drawer takes a core, helpers the rest: the thread recording the next frame spends most
// of a frame waiting for this one, and on two cores a helper beside the drawer pays.
unsigned FrameDrawer::helperCount() { return spareCores(1, 7); }

FrameDrawer::FrameDrawer()
    : helpers_(std::make_unique<JobSystem>(helperCount(), "runner-draw")), thread_([this] { loop(); }) {
    pthread_setname_np(thread_.native_handle(), "runner-draw");
}

FrameDrawer::~FrameDrawer() {
    try {
        wait();
    } catch (...) {
        // Nothing to tell at the end: the frame is not shown any more.
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void FrameDrawer::start(SoftwareCanvas& frame, const CanvasTarget& target) {
    wait();
    {
        const std::lock_guard lock(mutex_);
        std::swap(frame_, frame);  // frame_ was forgotten by wait(): the caller gets it back empty
        target_ = target;
        drawing_ = true;
    }
    inFlight_ = true;
    wake_.notify_one();
}

void FrameDrawer::wait() {
    if (!inFlight_) return;
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !drawing_; });
        error = std::exchange(error_, nullptr);
    }
    inFlight_ = false;
    frame_.forget();  // the drawer is idle: what the calls held is let go now, on the owner's thread
    if (error) std::rethrow_exception(error);
}

void FrameDrawer::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || drawing_; });
        if (stopping_) return;
        lock.unlock();
        std::exception_ptr error;
        try {
            frame_.drawKept(target_, helpers_.get());
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        error_ = error;
        drawing_ = false;
        done_.notify_one();
    }
}

}  // namespace engine
