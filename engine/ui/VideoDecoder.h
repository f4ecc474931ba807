#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine::ui {

/// Reads the video stream of a file with FFmpeg's libraries, one frame at a time, as 32-bit
/// ARGB pixels (the texture format). Used by one thread at a time; FFmpeg decodes the next few frames
/// on threads of its own meanwhile.
class VideoDecoder {
public:
    /// nullptr, with the reason in `problem`, when the file cannot be read or has no video.
    static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file, std::string& problem);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// The container's length in seconds (the stream's when the container has none).
    double lengthSeconds() const { return length_; }

    /// Decodes the next frame; false at the end of the stream or on a decoding error (logged).
    bool decodeNext();
    /// When the last decoded frame is due, in seconds from the start.
    double frameTime() const { return frameTime_; }
    /// The last decoded frame: width x height ARGB pixels, row after row (empty before the first).
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    /// Hands the last decoded frame to `into` without copying it: the two swap their pixels,
    /// and the next frame is decoded into what `into` held.
    void takePixels(std::vector<std::uint32_t>& into) { into.swap(pixels_); }
    /// Back to the first frame.
    bool rewind();

private:
    VideoDecoder() = default;
    bool receive();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    int width_ = 0;
    int height_ = 0;
    double length_ = 0.0;
    double timeBase_ = 0.0;
    double frameTime_ = 0.0;
    double frameDuration_ = 0.0;
    bool draining_ = false;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace engine::ui
