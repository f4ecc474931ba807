#include "SplashScene.h"

#include <algorithm>
#include <string>

namespace splashvideo {

namespace {

constexpr float kBackgroundScale = 1.0f;  // design units are the frame's pixels
constexpr float kFigureScale = 1.6f;
constexpr int kTile = 1920;               // a band's repeat, inside its 3200-unit image
constexpr int kTileMargin = 640;          // the image's overhang left of the tile
constexpr int kFeet = 1010;               // the sand line the figures run on
constexpr int kRunSpeed = 640;            // pixels a second while the runners come in
constexpr int kLeadStop = 1400;           // where the leading runner settles
constexpr int kGap = 260;                 // between two runners
constexpr int kChaserBehind = 500;        // from the last runner to the chaser
constexpr int kLogoTop = 50;              // the name's top edge once it has dropped in
constexpr int kLogoDropFrames = 12;

std::vector<Picture> cycle(const std::filesystem::path& folder, const std::string& stem, int count) {
    std::vector<Picture> frames;
    for (int i = 0; i < count; ++i) frames.push_back(loadSvg(folder / (stem + std::to_string(i) + ".svg"), kFigureScale));
    return frames;
}

/// Draws a figure with its bottom centre at (x, feet).
void stand(Picture& target, const Picture& figure, int x, int feet) {
    blit(target, figure, x - figure.width / 2, feet - figure.height);
}

/// The part of `picture` from column `x`, `width` wide.
Picture columns(const Picture& picture, int x, int width) {
    Picture part(width, picture.height);
    for (int row = 0; row < picture.height; ++row)
        std::copy_n(picture.at(x, row), static_cast<std::size_t>(width) * 4, part.at(0, row));
    return part;
}

/// A band's one tile, without the overhang it carries for wide screens.
Picture bandTile(const std::filesystem::path& file) {
    const Picture band = loadSvg(file, kBackgroundScale);
    const int margin = static_cast<int>(kTileMargin * kBackgroundScale);
    const int tile = static_cast<int>(kTile * kBackgroundScale);
    if (band.width < margin + tile) return band;
    return columns(band, margin, tile);
}

}  // namespace

SplashScene::SplashScene(const std::filesystem::path& contentDir) {
    const std::filesystem::path sprites = contentDir / "sprites";
    const std::filesystem::path beach = sprites / "backgrounds/beach";
    sky_ = bandTile(beach / "sky.svg");
    far_ = bandTile(beach / "far.svg");
    mid_ = bandTile(beach / "mid.svg");
    near_ = bandTile(beach / "near.svg");
    logo_ = loadSvg(sprites / "ui/intro/logo.svg", 1.0f);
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
    drawLayer(picture, far_, kHeight - far_.height - 180, 50, index);
    drawLayer(picture, mid_, kHeight - mid_.height - 80, 140, index);
    drawLayer(picture, near_, kHeight - near_.height, 360, index);

    const int lead = std::min(kLeadStop, -120 + kRunSpeed * index / kFramesPerSecond);
    const int runnersBack = lead - kGap * static_cast<int>(runners_.size() - 1);
    // The chaser closes in slowly once the runners have settled, a little every second.
    const int chaserX = runnersBack - kChaserBehind + 80 * index / kFramesPerSecond;
    stand(picture, chaser_[static_cast<std::size_t>(index * 8 / kFramesPerSecond) % chaser_.size()], chaserX, kFeet + 12);
    for (std::size_t r = runners_.size(); r-- > 0;) {
        const std::vector<Picture>& frames = runners_[r];
        const std::size_t step = (static_cast<std::size_t>(index * 12 / kFramesPerSecond) + r * 2) % frames.size();
        stand(picture, frames[step], lead - kGap * static_cast<int>(r), kFeet);
    }
    // The game's name drops in from above and stays.
    const int dropped = std::min(index, kLogoDropFrames);
    const int logoY = kLogoTop - (logo_.height + kLogoTop) * (kLogoDropFrames - dropped) / kLogoDropFrames;
    blit(picture, logo_, (kWidth - logo_.width) / 2, logoY);
    return picture;
}

}  // namespace splashvideo
