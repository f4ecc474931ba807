#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A small pool of worker threads for data-parallel work within a frame. The caller takes
/// part in the work and blocks until every range is done.
class JobSystem {
public:
    /// `workers` threads besides the caller; 0 runs everything on the caller. The threads are
    /// named `name` (at most 15 characters show) for the tools that list a process's threads.
    explicit JobSystem(unsigned workers = defaultWorkers(), const char* name = "runner-jobs");
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    /// Calls work(begin, end) over [0, count) split into ranges of at least `minBatch`
    /// items, on the workers and the caller; returns when all ranges are done. When a range
    /// throws, the ranges not yet begun are skipped and the first error is rethrown here.
    /// Not reentrant: call it from one thread at a time.
    void parallelFor(std::size_t count, std::size_t minBatch, const std::function<void(std::size_t, std::size_t)>& work);

    unsigned workerCount() const { return static_cast<unsigned>(threads_.size()); }
    /// One worker fewer than the cores the process may use (the caller is one), at most 7.
    static unsigned defaultWorkers();

private:
    void workerLoop();
    /// Takes and runs ranges until none is left; returns how many it ran.
    std::size_t drain();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t, std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::size_t batch_ = 1;
    std::size_t next_ = 0;       // first item not yet handed out
    std::size_t finished_ = 0;   // items whose range has run
    unsigned long generation_ = 0;
    std::exception_ptr error_;  // the first failure of the current call
    bool stopping_ = false;
};

}  // namespace engine
