#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Store.h"

namespace server {

/// Quest uploads waiting for the database, applied by a few writer threads: each takes every
/// upload waiting (up to a batch) and applies them in one transaction, so uploads that arrive
/// together share one commit. Each is answered only once its commit is done; when a batch
/// fails, its uploads are tried one by one, so one bad upload fails alone.
class UploadQueue {
public:
    /// With the upload's result, or with what the database threw (then the result means nothing).
    using Done = std::function<void(UploadResult, std::exception_ptr)>;

    static constexpr std::size_t largestBatch = 128;

    UploadQueue(Store& store, unsigned writers);
    /// Applies what is waiting, then stops the writers.
    ~UploadQueue();
    UploadQueue(const UploadQueue&) = delete;
    UploadQueue& operator=(const UploadQueue&) = delete;

    /// Queues the upload; `done` runs on a writer thread.
    void add(HeldUpload upload, Done done);

private:
    struct Waiting {
        HeldUpload upload;
        Done done;
    };

    void write();
    void apply(std::vector<Waiting>& batch);

    Store& store_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Waiting> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> writers_;
};

}  // namespace server
