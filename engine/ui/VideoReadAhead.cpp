/*
 * Runs a decoder on a worker thread and passes on one frame at a time through slot_, guarded by
 * mutex_ and announced by changed_. The caller goes through next(), frameTime() and takePixels();
 * taking the frame sets Wanted, which starts the next decode.
 */
#include "engine/ui/VideoReadAhead.h"

#include "engine/ui/VideoDecoder.h"

namespace engine::ui {

// worker_ is declared last, so the members run() uses are initialised before the thread starts.
VideoReadAhead::VideoReadAhead(std::unique_ptr<VideoDecoder> decoder)
    : decoder_(std::move(decoder)), worker_([this] { run(); }) {}

VideoReadAhead::~VideoReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void VideoReadAhead::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return quit_ || slot_ == Slot::Wanted; });
        if (quit_) return;
        slot_ = Slot::Decoding;
        // Decoding runs unlocked so frameTime() need not wait for it; the Decoding state keeps
        // others off the decoder.
        lock.unlock();
        const bool decoded = decoder_->decodeNext();
        const double time = decoder_->frameTime();
        lock.lock();
        slot_ = decoded ? Slot::Ready : Slot::Ended;
        readyTime_ = time;
        changed_.notify_all();
    }
}

bool VideoReadAhead::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return slot_ == Slot::Ready || slot_ == Slot::Ended; });
    return slot_ == Slot::Ready;
}

double VideoReadAhead::frameTime() const {
    const std::lock_guard lock(mutex_);
    return readyTime_;
}

void VideoReadAhead::takePixels(std::vector<std::uint32_t>& into) {
    {
        const std::lock_guard lock(mutex_);
        if (slot_ != Slot::Ready) return;
        decoder_->takePixels(into);
        slot_ = Slot::Wanted;
    }
    changed_.notify_all();
}

bool VideoReadAhead::rewind() {
    bool rewound = false;
    {
        std::unique_lock lock(mutex_);
        // A decode under way must finish first, as the decoder serves one thread at a time.
        changed_.wait(lock, [this] { return slot_ != Slot::Decoding; });
        rewound = decoder_->rewind();
        readyTime_ = decoder_->frameTime();
        slot_ = Slot::Wanted;
    }
    changed_.notify_all();
    return rewound;
}

}  // namespace engine::ui
