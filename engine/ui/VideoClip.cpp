/*
 * Probes a video by opening a decoder on it, then keeps the file's length and size in a clip,
 * along with that decoder for one caller to take.
 */
#include "engine/ui/VideoClip.h"

#include <stdexcept>
#include <string>

#include "engine/ui/VideoDecoder.h"

namespace engine::ui {

VideoClip::VideoClip(std::filesystem::path file, double lengthSeconds, int width, int height,
                     std::unique_ptr<VideoDecoder> opened)
    : file_(std::move(file)), length_(lengthSeconds), width_(width), height_(height), opened_(std::move(opened)) {}

// Defined here because unique_ptr needs the complete VideoDecoder to delete it.
VideoClip::~VideoClip() = default;

std::unique_ptr<VideoDecoder> VideoClip::takeOpened() const {
    const std::lock_guard lock(openedMutex_);
    // The move leaves opened_ null for later callers; the lock stops two threads moving it at
    // once.
    return std::move(opened_);
}

std::shared_ptr<const VideoClip> loadVideoClip(const std::filesystem::path& file) {
    std::string problem;
    auto decoder = VideoDecoder::open(file, problem);
    if (!decoder) throw std::runtime_error(problem);
    const double length = decoder->lengthSeconds();
    const int width = decoder->width(), height = decoder->height();
    return std::make_shared<const VideoClip>(file, length, width, height, std::move(decoder));
}

}  // namespace engine::ui
