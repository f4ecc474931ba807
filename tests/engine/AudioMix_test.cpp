// How the device mixes many sounds at once: the headroom and its limiter, and one clip
// started over and over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine::test {
namespace {

using namespace std::chrono_literals;

/// The peak and the longest run of samples pinned at full scale, on the mixer's thread.
class ClipMeter {
public:
    explicit ClipMeter(AudioDevice& device) : device_(device) {
        device_.setOutputTap([this](const std::int16_t* samples, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const int magnitude = std::abs(static_cast<int>(samples[i]));
                peak_ = std::max(peak_.load(), magnitude);
                run_ = magnitude >= 32767 ? run_ + 1 : 0;
                longestRun_ = std::max(longestRun_.load(), run_);
            }
        });
    }
    ~ClipMeter() { device_.setOutputTap(nullptr); }
    int peak() const { return peak_; }
    int longestRun() const { return longestRun_; }

private:
    AudioDevice& device_;
    std::atomic<int> peak_{0};
    std::atomic<int> longestRun_{0};
    int run_ = 0;  // the mixer's thread only
};

TEST(AudioMix, FourLoudSoundsAtOnceBendInsteadOfClippingWithHeadroom) {
    const struct {
        float headroom;
        bool pinned;
    } cases[] = {{1.0f, true}, {0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headroom);
        AudioOptions options = headlessAudio();
        options.mixHeadroom = c.headroom;
        AudioDevice device(options);
        ASSERT_TRUE(device.isOpen());
        TempDir dir;
        std::vector<std::shared_ptr<const AudioClip>> clips;
        for (int i = 0; i < 4; ++i) {
            // Four sines at 0.45 of full scale in phase: 1.8 together.
            writeSineWav(dir.path() / ("s" + std::to_string(i) + ".wav"), 0.4, 44100, 2, 220.0, 0.45);
            clips.push_back(loadAudioClip(dir.path() / ("s" + std::to_string(i) + ".wav")));
            ASSERT_TRUE(clips.back());
        }
        ClipMeter meter(device);
        for (const auto& clip : clips) device.play(*clip, false, 1.0f);
        ASSERT_TRUE(waitUntil([&] { return device.playingChannels() == 0; }));
        std::this_thread::sleep_for(60ms);
        if (c.pinned) {
            EXPECT_GT(meter.longestRun(), 10) << "mixed as they are, the peaks are cut flat";
        } else {
            EXPECT_EQ(meter.longestRun(), 0);
            EXPECT_GT(meter.peak(), 30000) << "still loud: the make-up gain brings the level back";
        }
    }
}

TEST(AudioMix, OneClipStartedOverAndOverSoundsAFewTimesAtMost) {
    AudioOptions options = headlessAudio();
    options.mostVoicesPerClip = 3;
    AudioDevice device(options);
    ASSERT_TRUE(device.isOpen());
    TempDir dir;
    writeSineWav(dir.path() / "coin.wav", 2.0);
    writeSineWav(dir.path() / "jump.wav", 2.0);
    const auto coin = loadAudioClip(dir.path() / "coin.wav");
    const auto jump = loadAudioClip(dir.path() / "jump.wav");
    ASSERT_TRUE(coin && jump);

    // Started again before a mixing chunk or two went out: the same voice, heard once.
    const Voice first = device.play(*coin, false, 1.0f);
    const Voice again = device.play(*coin, false, 1.0f);
    EXPECT_EQ(again.ticket, first.ticket);
    EXPECT_EQ(device.playingChannels(), 1);

    // Started later, it overlaps, up to three voices; the oldest gives way to a fourth.
    std::vector<Voice> voices{first};
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t from = device.mixedFrames();
        ASSERT_TRUE(waitUntil([&] { return device.mixedFrames() >= from + AudioDevice::kRetriggerFrames; }));
        voices.push_back(device.play(*coin, false, 1.0f));
    }
    EXPECT_EQ(device.playingChannels(), 3);
    EXPECT_FALSE(device.isPlaying(voices[0])) << "the oldest gave way";
    EXPECT_TRUE(device.isPlaying(voices[3]));

    // Other clips and loops are not counted against it.
    device.play(*jump, false, 1.0f);
    device.play(*coin, true, 1.0f);
    EXPECT_EQ(device.playingChannels(), 5);
}

}  // namespace
}  // namespace engine::test
