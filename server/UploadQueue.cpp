/*
 * Passes quest uploads to the store in batches, on writer threads of its own. add() puts an upload
 * and its callback in a deque under the mutex and wakes a writer; the writer moves a batch out,
 * releases the lock, and apply() calls the store and answers the callbacks. Destruction lets the
 * writers empty the deque before it joins them.
 */
#include "server/UploadQueue.h"

#include <algorithm>

namespace server {

UploadQueue::UploadQueue(Store& store, const unsigned writers) : store_(store) {
    // Zero writers still starts one, as queued uploads would otherwise never be applied.
    for (unsigned i = 0; i < std::max(1U, writers); ++i) writers_.emplace_back([this] { write(); });
}

UploadQueue::~UploadQueue() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so a writer cannot test the flag, miss the notification and then
        // sleep for good.
        stopping_ = true;
    }
    arrived_.notify_all();
    for (std::thread& writer : writers_) writer.join();
}

void UploadQueue::add(HeldUpload upload, Done done) {
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back({.upload = std::move(upload), .done = std::move(done)});
    }
    arrived_.notify_one();
}

void UploadQueue::write() {
    std::vector<Waiting> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;  // stopping, and nothing left
            // With 300 waiting, one writer and no new arrivals, the batches are 128, 128 and 44.
            const std::size_t taken = std::min(waiting_.size(), largestBatch);
            batch.assign(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.begin() + taken));
            waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
        }
        apply(batch);
        batch.clear();
    }
}

void UploadQueue::apply(std::vector<Waiting>& batch) {
    // One token's uploads stay in their order; sorted by token, two writers (or two server
    // processes) lock the rows of their accounts in the same order and do not deadlock.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Waiting& a, const Waiting& b) { return a.upload.tokenHash < b.upload.tokenHash; });
    std::vector<QuestUpload> uploads;
    uploads.reserve(batch.size());
    // Taken after the sort, so index i means the same upload in batch, uploads and results.
    for (const Waiting& waiting : batch) uploads.push_back(waiting.upload.view());
    std::vector<UploadResult> results;
    std::exception_ptr problem;
    try {
        results = store_.addQuestProgressAll(uploads);
    } catch (...) {
        problem = std::current_exception();
    }
    if (!problem) {
        for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(results[i], nullptr);
        return;
    }
    // A lone upload has had its own try already, so its error goes straight to the callback;
    // signedOut is only a filler here.
    if (batch.size() == 1) return batch.front().done(UploadResult::signedOut, problem);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        UploadResult result = UploadResult::signedOut;
        std::exception_ptr own;
        try {
            result = store_.addQuestProgress(uploads[i]);
        } catch (...) {
            own = std::current_exception();
        }
        batch[i].done(result, own);
    }
}

}  // namespace server
