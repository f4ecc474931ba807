#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "Picture.h"

namespace splashvideo {

/// The splash video's pictures, made from the game's own art: the beach at the game's
/// parallax depths, the three runners racing in from the left and the chaser hard behind,
/// under the game's name; at the game's own 1920 x 1080.
class SplashScene {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr int kFramesPerSecond = 25;
    static constexpr int kFrames = 80;  ///< 3.2 seconds

    /// Rasterises the art under `contentDir`; throws std::runtime_error for a missing file.
    explicit SplashScene(const std::filesystem::path& contentDir);

    Picture frame(int index) const;

private:
    void drawLayer(Picture& target, const Picture& layer, int y, int pixelsPerSecond, int index) const;

    Picture sky_, far_, mid_, near_, logo_;
    std::array<std::vector<Picture>, 3> runners_;  // lan, minh, khoa: run cycle frames
    std::vector<Picture> chaser_;
};

}  // namespace splashvideo
