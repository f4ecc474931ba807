#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace server {

/// A few threads that compute password hashes at the lowest priority the system has
/// (SCHED_IDLE): they take only the CPU the other requests leave, so logins waiting for their
/// hash never slow the uploads, while the rest of a login (its database work) keeps the
/// caller's priority. Work runs in arrival order, at most one per thread at once (each hash
/// takes its cost's memory).
class HashingThreads {
public:
    explicit HashingThreads(unsigned threads);
    /// Finishes what is queued, then stops.
    ~HashingThreads();
    HashingThreads(const HashingThreads&) = delete;
    HashingThreads& operator=(const HashingThreads&) = delete;

    /// Runs `work` on one of the threads and waits for it; what it throws is thrown here.
    template <class Work>
    auto run(Work&& work) {
        std::packaged_task<decltype(work())()> task(std::forward<Work>(work));
        auto result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }

private:
    void post(std::function<void()> work);
    void serve();

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
