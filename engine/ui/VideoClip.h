#pragma once

#include <filesystem>
#include <memory>

namespace engine::ui {

/// A video file, checked when loaded: it opens and has a decodable video stream.
class VideoClip {
public:
    VideoClip(std::filesystem::path file, double lengthSeconds, int width, int height)
        : file_(std::move(file)), length_(lengthSeconds), width_(width), height_(height) {}

    const std::filesystem::path& file() const { return file_; }
    double lengthSeconds() const { return length_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::filesystem::path file_;
    double length_;
    int width_;
    int height_;
};

/// Probes `file`; throws std::runtime_error saying why when it is no playable video.
std::shared_ptr<const VideoClip> loadVideoClip(const std::filesystem::path& file);

}  // namespace engine::ui
