#include "engine/ui/VideoClip.h"

#include <stdexcept>
#include <string>

#include "engine/ui/VideoDecoder.h"

namespace engine::ui {

std::shared_ptr<const VideoClip> loadVideoClip(const std::filesystem::path& file) {
    std::string problem;
    const auto decoder = VideoDecoder::open(file, problem);
    if (!decoder) throw std::runtime_error(problem);
    return std::make_shared<const VideoClip>(file, decoder->lengthSeconds(), decoder->width(), decoder->height());
}

}  // namespace engine::ui
