// The committed splash video, and the tool that makes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "SplashScene.h"
#include "engine/ui/VideoDecoder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCommitted = fs::path(RUNNER_SOURCE_DIR) / "content/video/splash.mp4";

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the status of std::system, 0 on success. Only standard output is silenced, so the tool's
// error text still reaches the test log.
int makeVideo(const fs::path& out) {
    const std::string command = std::string(SPLASHVIDEO_BINARY) + " " + RUNNER_SOURCE_DIR "/content " + out.string() + " >/dev/null";
    return std::system(command.c_str());
}

struct Decoded {
    int frames = 0;
    double length = 0.0;
    double lastFrameTime = 0.0;
    std::vector<std::uint32_t> middle;  // the frame halfway through
};

// Uses EXPECT, since a fatal ASSERT needs a function returning void. When the file does not open,
// the zeroed result then fails the caller's own checks.
Decoded decodeAll(const fs::path& file) {
    std::string problem;
    const auto decoder = engine::ui::VideoDecoder::open(file, problem);
    EXPECT_TRUE(decoder) << problem;
    Decoded d;
    if (!decoder) return d;
    EXPECT_EQ(decoder->width(), splashvideo::SplashScene::kWidth);
    EXPECT_EQ(decoder->height(), splashvideo::SplashScene::kHeight);
    d.length = decoder->lengthSeconds();
    while (decoder->decodeNext()) {
        // `frames` still counts the pictures before this one, so the copy is of index 40 out of 0
        // to 79.
        if (d.frames == splashvideo::SplashScene::kFrames / 2) d.middle = decoder->pixels();
        d.lastFrameTime = decoder->frameTime();
        ++d.frames;
    }
    return d;
}

TEST(SplashVideo, TheCommittedVideoDecodesWholeAndLastsAboutThreeSeconds) {
    ASSERT_TRUE(fs::exists(kCommitted)) << "run: build/bin/splashvideo content content/video/splash.mp4";
    const Decoded d = decodeAll(kCommitted);
    // libavcodec's MPEG-4 decoder keeps back the very last picture of a stream.
    EXPECT_GE(d.frames, splashvideo::SplashScene::kFrames - 1);
    EXPECT_LE(d.frames, splashvideo::SplashScene::kFrames);
    EXPECT_GE(d.length, 3.0);
    EXPECT_LE(d.length, 4.0);
    // Two frame periods are 0.08 seconds: one for the time the last picture stays up, one for a
    // picture the decoder kept back.
    EXPECT_GE(d.lastFrameTime, d.length - 2.0 / splashvideo::SplashScene::kFramesPerSecond);

    // The art is in it: the middle frame has the blue sky at the top and the warm sand below.
    ASSERT_EQ(d.middle.size(), static_cast<std::size_t>(splashvideo::SplashScene::kWidth * splashvideo::SplashScene::kHeight));
    // A pixel is 0xAARRGGBB, so shift 0 gives blue and shift 16 gives red.
    const auto channel = [](std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xffu); };
    constexpr int kW = splashvideo::SplashScene::kWidth, kH = splashvideo::SplashScene::kHeight;
    // The index is row times width plus column: row 20, column 480 is 20 * 1920 + 480 = 38880. The
    // sand is taken at row 1060 of the same column.
    const std::uint32_t sky = d.middle[20 * kW + kW / 4];
    const std::uint32_t sand = d.middle[(kH - 20) * kW + kW / 4];
    EXPECT_GT(channel(sky, 0), channel(sky, 16)) << "sky: more blue than red";
    EXPECT_GT(channel(sand, 16), channel(sand, 0)) << "sand: more red than blue";
}

TEST(SplashVideo, TheToolIsReproducible) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("splashvideo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(makeVideo(dir / "a.mp4"), 0);
    ASSERT_EQ(makeVideo(dir / "b.mp4"), 0);
    const std::vector<char> a = bytesOf(dir / "a.mp4");
    // Without this check, two missing outputs would compare as equal.
    EXPECT_FALSE(a.empty());
    // Compared byte for byte, so anything that varies between runs, such as a time stamp in the
    // container, fails here.
    EXPECT_TRUE(a == bytesOf(dir / "b.mp4")) << "two runs differ";
    EXPECT_TRUE(a == bytesOf(kCommitted)) << "content/video/splash.mp4 is not what the tool makes from the art now";
    fs::remove_all(dir);
}

TEST(SplashVideo, MissingArtIsAClearError) {
    // The directory exists but holds no art, so the run fails on a missing file and not on its
    // arguments.
    const fs::path dir = fs::temp_directory_path() / ("splashvideo-empty-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = std::string(SPLASHVIDEO_BINARY) + " " + dir.string() + " " + (dir / "x.mp4").string() + " 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    // Holds only while the tool loads the art before it creates the output.
    EXPECT_FALSE(fs::exists(dir / "x.mp4"));
    fs::remove_all(dir);
}

}  // namespace
