#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

namespace engine::ui {

class VideoDecoder;

/// A video file, checked when loaded: it opens and has a decodable video stream.
class VideoClip {
public:
    /// `opened`: the decoder the file was checked with, still at its first frame, or nullptr.
    VideoClip(std::filesystem::path file, double lengthSeconds, int width, int height,
              std::unique_ptr<VideoDecoder> opened = nullptr);
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    const std::filesystem::path& file() const { return file_; }
    double lengthSeconds() const { return length_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The decoder the clip was checked with, to the first caller only (then nullptr): the
    /// first play need not open the file a second time.
    std::unique_ptr<VideoDecoder> takeOpened() const;

private:
    std::filesystem::path file_;
    double length_;
    int width_;
    int height_;
    mutable std::mutex openedMutex_;
    mutable std::unique_ptr<VideoDecoder> opened_;  // handed over once; not part of the clip's value
};

/// Probes `file`; throws std::runtime_error saying why when it is no playable video.
std::shared_ptr<const VideoClip> loadVideoClip(const std::filesystem::path& file);

}  // namespace engine::ui
