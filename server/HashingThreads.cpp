/*
 * Worker threads drain one queue guarded by mutex_, each lowering its own priority before it takes
 * work. post() adds at the back, serve() takes from the front, and the destructor lets the queue
 * empty before it joins.
 */
#include "server/HashingThreads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace server {

namespace {

/// SCHED_IDLE needs no privilege; where it is refused, the lowest nice value does nearly as much.
void lowestPriority() {
    const sched_param none{};
    // On Linux, setpriority() given a thread id changes that thread alone, so the rest of the
    // process keeps its priority.
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) != 0)
        static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19));
}

}  // namespace

HashingThreads::HashingThreads(const unsigned threads) {
    for (unsigned i = 0; i < std::max(1U, threads); ++i) threads_.emplace_back([this] { serve(); });
}

HashingThreads::~HashingThreads() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    arrived_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void HashingThreads::post(std::function<void()> work) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    arrived_.notify_one();
}

void HashingThreads::serve() {
    lowestPriority();
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Waking with an empty queue means stopping_ is set, so a thread leaves only when no
            // queued work remains.
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

}  // namespace server
