#include "SplashScene.h"

#include <algorithm>
#include <string>

namespace splashvideo {

namespace {

constexpr float kBackgroundScale = 0.5f;  // 1920-unit layers fill the 960-pixel frame
constexpr float kFigureScale = 0.8f;
constexpr int kFeet = 505;                // the sand line the figures run on
constexpr int kRunSpeed = 320;            // pixels a second while the runners come in
constexpr int kLeadStop = 700;            // where the leading runner settles
constexpr int kGap = 130;                 // between two runners
constexpr int kChaserBehind = 250;        // from the last runner to the chaser

std::vector<Picture> cycle(const std::filesystem::path& folder, const std::string& stem, int count) {
    std::vector<Picture> frames;
    for (int i = 0; i < count; ++i) frames.push_back(loadSvg(folder / (stem + std::to_string(i) + ".svg"), kFigureScale));
    return frames;
}

/// Draws a figure with its bottom centre at (x, feet).
void stand(Picture& target, const Picture& figure, int x, int feet) {
    blit(target, figure, x - figure.width / 2, feet - figure.height);
}

}  // namespace

SplashScene::SplashScene(const std::filesystem::path& contentDir) {
    const std::filesystem::path sprites = contentDir / "sprites";
    const std::filesystem::path beach = sprites / "backgrounds/beach";
    sky_ = loadSvg(beach / "sky.svg", kBackgroundScale);
    far_ = loadSvg(beach / "far.svg", kBackgroundScale);
    mid_ = loadSvg(beach / "mid.svg", kBackgroundScale);
    near_ = loadSvg(beach / "near.svg", kBackgroundScale);
    const std::array<const char*, 3> names{"lan", "minh", "khoa"};
    for (std::size_t i = 0; i < names.size(); ++i) runners_[i] = cycle(sprites / "characters" / names[i], "run_", 6);
    chaser_ = cycle(sprites / "chaser", "move2_", 4);
}

void SplashScene::drawLayer(Picture& target, const Picture& layer, int y, int pixelsPerSecond, int index) const {
    if (layer.width <= 0) return;
    const int shift = (pixelsPerSecond * index / kFramesPerSecond) % layer.width;
    for (int x = -shift; x < target.width; x += layer.width) blit(target, layer, x, y);
}

Picture SplashScene::frame(int index) const {
    Picture picture(kWidth, kHeight);
    fill(picture, 0, 0, 0);
    blit(picture, sky_, 0, 0);
    drawLayer(picture, far_, kHeight - far_.height - 90, 25, index);
    drawLayer(picture, mid_, kHeight - mid_.height - 40, 70, index);
    drawLayer(picture, near_, kHeight - near_.height, 180, index);

    const int lead = std::min(kLeadStop, -60 + kRunSpeed * index / kFramesPerSecond);
    const int runnersBack = lead - kGap * static_cast<int>(runners_.size() - 1);
    // The chaser closes in slowly once the runners have settled, a little every second.
    const int chaserX = runnersBack - kChaserBehind + 40 * index / kFramesPerSecond;
    stand(picture, chaser_[static_cast<std::size_t>(index * 8 / kFramesPerSecond) % chaser_.size()], chaserX, kFeet + 6);
    for (std::size_t r = runners_.size(); r-- > 0;) {
        const std::vector<Picture>& frames = runners_[r];
        const std::size_t step = (static_cast<std::size_t>(index * 12 / kFramesPerSecond) + r * 2) % frames.size();
        stand(picture, frames[step], lead - kGap * static_cast<int>(r), kFeet);
    }
    return picture;
}

}  // namespace splashvideo
