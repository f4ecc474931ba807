#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace server {

/// A fixed number of places taken in arrival order: under a burst, each waiter waits for the
/// ones before it only (a plain semaphore may pass a waiter over again and again).
class FairPlaces {
public:
    explicit FairPlaces(const unsigned places) : free_(places < 1 ? 1 : places) {}

    /// Holds one place for its lifetime.
    class Place {
    public:
        explicit Place(FairPlaces& places) : places_(places) { places_.take(); }
        ~Place() { places_.giveBack(); }
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        FairPlaces& places_;
    };

private:
    void take() {
        std::unique_lock lock(mutex_);
        const std::uint64_t ticket = nextTicket_++;
        changed_.wait(lock, [&] { return ticket == serving_ && free_ > 0; });
        ++serving_;
        --free_;
        changed_.notify_all();  // the next ticket may find a free place too
    }
    void giveBack() {
        {
            const std::lock_guard lock(mutex_);
            ++free_;
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned free_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;
};

}  // namespace server
