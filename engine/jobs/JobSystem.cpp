/*
 * Hands out ranges of one shared job under a single mutex. parallelFor publishes the job and wakes
 * the workers, then drains ranges alongside them and waits until the finished items add up to the
 * count. Workers sleep between jobs and use the generation number to tell a new job from one they
 * have already drained.
 */
#include "engine/jobs/JobSystem.h"

#include "engine/jobs/UsableCores.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace engine {

unsigned JobSystem::defaultWorkers() { return spareCores(1, 7); }

JobSystem::JobSystem(unsigned workers, const char* name) {
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        threads_.emplace_back([this] { workerLoop(); });
        pthread_setname_np(threads_.back().native_handle(), name);
    }
}

JobSystem::~JobSystem() {
    {
        // Set under the lock, so a worker that has just checked its wait condition cannot miss the
        // wake-up and leave join waiting forever.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void JobSystem::parallelFor(std::size_t count, std::size_t minBatch,
                            const std::function<void(std::size_t, std::size_t)>& work) {
    if (count == 0) return;
    const std::size_t parts = threads_.size() + 1;
    // Aims at about four ranges per thread, so uneven ranges even out: 1000 items on three workers
    // and the caller give (1000 + 15) / 16 = 63 per range.
    const std::size_t batch = std::max<std::size_t>(std::max<std::size_t>(minBatch, 1), (count + parts * 4 - 1) / (parts * 4));
    if (threads_.empty() || count <= batch) {
        work(0, count);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        work_ = &work;
        count_ = count;
        batch_ = batch;
        next_ = 0;
        finished_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    drain();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_ == count_; });
    work_ = nullptr;
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

std::size_t JobSystem::drain() {
    std::size_t ran = 0;
    while (true) {
        std::size_t begin = 0;
        std::size_t end = 0;
        const std::function<void(std::size_t, std::size_t)>* work = nullptr;
        {
            const std::lock_guard lock(mutex_);
            if (!work_ || next_ >= count_) return ran;
            begin = next_;
            end = std::min(count_, begin + batch_);
            next_ = end;
            work = work_;
        }
        try {
            (*work)(begin, end);
        } catch (...) {
            // The first failure goes to the caller; the ranges not handed out yet are dropped.
            const std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            // Items never handed out count as finished, or the caller would wait forever; this
            // range's own items are added below, as after a success.
            finished_ += count_ - next_;
            next_ = count_;
        }
        ++ran;
        bool all = false;
        {
            const std::lock_guard lock(mutex_);
            finished_ += end - begin;
            all = finished_ == count_;
        }
        if (all) done_.notify_all();
    }
}

void JobSystem::workerLoop() {
    unsigned long seen = 0;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            // A worker that wakes after the job is used up goes back to sleep.
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && work_ && next_ < count_); });
            if (stopping_) return;
            seen = generation_;
        }
        drain();
    }
}

}  // namespace engine
