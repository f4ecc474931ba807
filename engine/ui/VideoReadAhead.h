#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::ui {

class VideoDecoder;

/// A decoder on a thread of its own, one frame ahead: the next frame is decoded while the
/// current one shows. Frames come out exactly as the decoder gives them, in order; a frame
/// asked for before it is decoded is waited for. Used from one thread.
class VideoReadAhead {
public:
    /// Starts decoding the first frame of `decoder` (not null) at once.
    explicit VideoReadAhead(std::unique_ptr<VideoDecoder> decoder);
    ~VideoReadAhead();
    VideoReadAhead(const VideoReadAhead&) = delete;
    VideoReadAhead& operator=(const VideoReadAhead&) = delete;

    /// Waits for the next frame; false at the end of the stream or on a decoding error (logged).
    bool next();
    /// When the frame next() gave is due, in seconds from the start.
    double frameTime() const;
    /// Hands that frame to `into` by swapping their pixels; the frame after it starts decoding
    /// into what `into` held. Nothing without a frame from next().
    void takePixels(std::vector<std::uint32_t>& into);
    /// Back to the first frame, dropping the one decoded ahead; false when the stream cannot seek.
    bool rewind();

private:
    /// Wanted: the worker is to decode; Decoding: it is; Ready: a frame waits to be taken;
    /// Ended: the stream gave no more.
    enum class Slot { Wanted, Decoding, Ready, Ended };

    void run();

    std::unique_ptr<VideoDecoder> decoder_;  // the worker's while Decoding, the caller's otherwise
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Slot slot_ = Slot::Wanted;
    double readyTime_ = 0.0;  // the decoder's frame time when it last stopped
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace engine::ui
