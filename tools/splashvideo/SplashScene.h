#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "Picture.h"

namespace splashvideo {

/// The splash video's pictures, made from the game's own art: the beach at the game's
/// parallax depths, the three runners racing in from the left and the chaser hard behind.
class SplashScene {
public:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;
    static constexpr int kFramesPerSecond = 25;
    static constexpr int kFrames = 80;  ///< 3.2 seconds

    /// Rasterises the art under `contentDir`; throws std::runtime_error for a missing file.
    explicit SplashScene(const std::filesystem::path& contentDir);

    Picture frame(int index) const;

private:
    void drawLayer(Picture& target, const Picture& layer, int y, int pixelsPerSecond, int index) const;

    Picture sky_, far_, mid_, near_;
    std::array<std::vector<Picture>, 3> runners_;  // lan, minh, khoa: run cycle frames
    std::vector<Picture> chaser_;
};

}  // namespace splashvideo
