/*
 * Plays a ten-frame clip of known shades through the video classes and tells from a pixel's grey
 * which frame is showing. The fixture writes the clip; the player tests then call play(), step the
 * engine a sixtieth of a second at a time and check clock, shade and end reports. Two of them also
 * read the rendered window, to see that the picture arrives there and how far it fills its box.
 * The last two tests go below the player: one compares reading ahead with the bare decoder, the
 * other loads files that give no clip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "UiTestVideo.h"
#include "engine/core/Log.h"
#include "engine/ui/VideoClip.h"
#include "engine/ui/VideoDecoder.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/VideoReadAhead.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_test;

namespace {

/// The grey of an ARGB pixel, 0..255.
int grey(std::uint32_t argb) { return static_cast<int>((argb >> 8) & 0xffu); }

// GoogleTest builds a new fixture for each test, so the clip is written anew and the count of ends
// starts at zero.
class UiVideo : public UiFixture {
protected:
    UiVideo() {
        file = art.path() / "intro.avi";
        const std::string problem = writeTestVideo(file, 10, 10);  // one second at 10 frames a second
        // ASSERT cannot be used in a constructor, so a failed write is only recorded here and the
        // test body still runs.
        EXPECT_EQ(problem, "");
    }

    VideoPlayer& makePlayer() {
        GameObject& object = makeBox(makeCanvas(1), "video", {640, 480});
        VideoPlayer& player = object.addComponent<VideoPlayer>();
        player.setClip(loadVideoClip(file));
        // Only players made here add to the count; the cover test adds its players directly and
        // leaves it alone.
        player.onFinished().add([this] { ++finished; });
        return player;
    }

    /// Which test frame a shown picture is, by its shade.
    static int frameNumber(const std::vector<std::uint32_t>& pixels) {
        // For 64 x 48 pixels, half the size is 1536, the start of row 24; 32 more is the middle
        // column, so this samples the centre.
        const int g = grey(pixels[pixels.size() / 2 + 32]);
        // The decoder's grey for luma L is about (L - 16) * 255 / 219.
        int best = 0, bestDistance = 1000;
        for (int i = 0; i < 10; ++i) {
            // Multiplying before the integer division keeps the precision: a luma of 126 gives 110
            // * 255 / 219 = 128.
            const int expected = (testVideoLuma(i) - 16) * 255 / 219;
            if (std::abs(expected - g) < bestDistance) best = i, bestDistance = std::abs(expected - g);
        }
        return best;
    }

    std::filesystem::path file;
    int finished = 0;
};

TEST_F(UiVideo, AClipReportsItsLengthAndSize) {
    const auto clip = loadVideoClip(file);
    ASSERT_TRUE(clip);
    // The margin is just over one frame's 0.1 s, so a length counted to the start of the last
    // frame, 0.9 s, passes too.
    EXPECT_NEAR(clip->lengthSeconds(), 1.0, 0.11);
    EXPECT_EQ(clip->width(), 64);
    EXPECT_EQ(clip->height(), 48);
    VideoPlayer& player = makePlayer();
    EXPECT_NEAR(player.lengthSeconds(), 1.0, 0.11);
}

TEST_F(UiVideo, FramesAdvanceOnUnscaledTimeAndTheEndIsReported) {
    VideoPlayer& player = makePlayer();
    ASSERT_TRUE(player.play());
    // The first picture is there as soon as play() returns, before any engine step.
    EXPECT_EQ(player.framesShown(), 1);
    EXPECT_EQ(frameNumber(player.currentFrame()), 0);
    engine.time().setTimeScale(0.0f);  // a paused game still plays its video
    for (int i = 0; i < 30; ++i) engine.step();  // half a second
    EXPECT_NEAR(player.time(), 0.5, 1e-6);
    EXPECT_EQ(frameNumber(player.currentFrame()), 5);
    // At 0.5 s frame 5 has just begun, so frames 0 to 5 have been shown, which makes six.
    EXPECT_EQ(player.framesShown(), 6);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(finished, 0);
    // The frame reaches the screen: the window's grey matches the frame's.
    const auto shot = frame();
    const int onScreen = static_cast<int>(shot->pixel(480, 270).g * 255.0f + 0.5f);
    EXPECT_NEAR(onScreen, grey(player.currentFrame()[64 * 24 + 32]), 3);

    // Forty steps are two thirds of a second, enough to go from 0.5 s past the end at 1 s. The
    // last picture stays up, and the steps after that must not report the end again.
    for (int i = 0; i < 40; ++i) engine.step();
    EXPECT_EQ(frameNumber(player.currentFrame()), 9);
    EXPECT_EQ(player.framesShown(), 10);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(finished, 1);
    for (int i = 0; i < 10; ++i) engine.step();
    EXPECT_EQ(finished, 1);
}

TEST_F(UiVideo, LoopingStartsOverAndStopHoldsTheFrame) {
    VideoPlayer& player = makePlayer();
    player.setLoop(true);
    player.play();
    // A quarter of a second into the second pass frame 2 is due; the check below leaves room for
    // one more. Starting over does not count as finishing.
    for (int i = 0; i < 75; ++i) engine.step();  // 1.25 s
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(finished, 0);
    EXPECT_LE(frameNumber(player.currentFrame()), 3);
    player.stop();
    // This is a copy of the pixels, so the later comparison is not of the player's buffer with
    // itself.
    const auto held = player.currentFrame();
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_EQ(player.currentFrame(), held);
    // Played again from the start.
    player.play();
    EXPECT_EQ(frameNumber(player.currentFrame()), 0);
}

TEST_F(UiVideo, RealTimePlaysByTheRealClock) {
    VideoPlayer& player = makePlayer();
    player.setUseRealTime(true);
    player.play();
    for (int i = 0; i < 12; ++i) engine.step();  // fast mode moves the real clock one step a frame
    EXPECT_NEAR(player.time(), 0.2, 1e-6);
    EXPECT_EQ(frameNumber(player.currentFrame()), 2);
}

TEST_F(UiVideo, CoverFillsABoxOfAnyShapeWhereFittingLeavesBars) {
    // The clip is 4:3; the boxes (design units, centred; half a window pixel each) are wider
    // and narrower than it. Their far ends show bars when the clip is fitted, the clip with cover.
    const Vec2 shapes[] = {{1600, 400}, {400, 1000}};
    for (const Vec2 size : shapes)
        for (const bool cover : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + " x " + std::to_string(static_cast<int>(size.y)) +
                         (cover ? ", cover" : ", fit"));
            GameObject& canvas = makeCanvas(1, "canvas " + std::to_string(static_cast<int>(size.x)) + (cover ? " cover" : " fit"));
            VideoPlayer& player = makeBox(canvas, "video", size).addComponent<VideoPlayer>();
            player.setClip(loadVideoClip(file));
            player.setCover(cover);
            ASSERT_TRUE(player.play());
            for (int i = 0; i < 30; ++i) engine.step();
            const int frameGrey = grey(player.currentFrame()[64 * 24 + 32]);
            const auto shot = frame();
            const bool wide = size.x > size.y;
            // A design unit is half a window pixel, so a quarter of the size is half the box on
            // screen, and 3 pixels less stays inside its edge. For 1600 wide that is 397, giving x
            // = 83 and 877; the fitted clip reaches only about 133 from the centre.
            const float reach = (wide ? size.x : size.y) / 4.0f - 3.0f;  // window pixels from the centre
            const Vec2 ends[] = {wide ? Vec2{480.0f - reach, 270.0f} : Vec2{480.0f, 270.0f - reach},
                                 wide ? Vec2{480.0f + reach, 270.0f} : Vec2{480.0f, 270.0f + reach}};
            for (const Vec2 end : ends) {
                const int onScreen =
                    static_cast<int>(shot->pixel(static_cast<int>(end.x), static_cast<int>(end.y)).g * 255.0f + 0.5f);
                if (cover)
                    EXPECT_NEAR(onScreen, frameGrey, 3) << "a bar at (" << end.x << ", " << end.y << ")";
                else
                    EXPECT_GT(std::abs(onScreen - frameGrey), 3) << "the fitted clip reaches (" << end.x << ", " << end.y << ")";
            }
            // Switched off so that this canvas does not show in the next combination's shot.
            canvas.setActive(false);
        }
}

TEST_F(UiVideo, DecodingAheadGivesTheDecodersFramesInOrderAlsoAfterARewind) {
    // Equality is exact for both time and pixels, as the two decoders read the same file.
    struct Shown {
        double time;
        std::vector<std::uint32_t> pixels;
        bool operator==(const Shown&) const = default;
    };
    std::string problem;
    std::unique_ptr<VideoDecoder> plain = VideoDecoder::open(file, problem);
    ASSERT_TRUE(plain) << problem;
    std::vector<Shown> expected;
    while (plain->decodeNext()) expected.push_back({plain->frameTime(), plain->pixels()});
    ASSERT_EQ(expected.size(), 10u);

    std::unique_ptr<VideoDecoder> opened = VideoDecoder::open(file, problem);
    ASSERT_TRUE(opened) << problem;
    VideoReadAhead ahead(std::move(opened));
    // Takes up to count frames, fewer if the clip ends first. The size is tested before next() is
    // called, so take(4) leaves the fifth frame untouched.
    const auto take = [&](std::size_t count) {
        std::vector<Shown> shown;
        std::vector<std::uint32_t> frame;
        while (shown.size() < count && ahead.next()) {
            const double time = ahead.frameTime();
            ahead.takePixels(frame);
            shown.push_back({time, frame});
        }
        return shown;
    };
    const std::vector<Shown> firstFour(expected.begin(), expected.begin() + 4);
    EXPECT_EQ(take(4), firstFour);
    ASSERT_TRUE(ahead.next());  // the fifth is decoded and waiting: a rewind drops it
    ASSERT_TRUE(ahead.rewind());
    // Asking for more than ten runs to the end, so an extra frame would fail the comparison as
    // surely as a lost one.
    EXPECT_EQ(take(100), expected);
    EXPECT_FALSE(ahead.next()) << "the end stays the end";
}

TEST_F(UiVideo, AFileThatIsNoVideoIsRefusedWithItsName) {
    const auto bad = art.write("broken.avi", "not a video at all");
    EXPECT_THROW(loadVideoClip(bad), std::runtime_error);
    // Loaded a second time to read the message; the catch alone would pass if nothing were thrown,
    // which the check above rules out.
    try {
        loadVideoClip(bad);
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.avi"), std::string::npos) << e.what();
    }
    EXPECT_THROW(loadVideoClip(art.path() / "missing.mp4"), std::runtime_error);
}

}  // namespace
