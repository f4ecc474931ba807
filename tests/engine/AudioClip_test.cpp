/*
 * Loads generated WAV files through a headless mixer device and checks the clip's name, path,
 * length and buffer size, then checks that unreadable paths give null and one logged error. The
 * device tests cover an unknown driver, the limit of one device at a time and opening again after
 * closing. Clips need an open device: without one loadAudioClip gives null even for a good file.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "AudioTestSupport.h"

using namespace engine;
using engine::test::headlessAudio;
using engine::test::TempDir;
using engine::test::writeSineWav;

namespace {

struct WavCase {
    const char* name;
    int rate;
    int channels;
    double seconds;
};

// The mixer converts every clip to the device's 44.1 kHz stereo; the length must survive that.
const WavCase kWavCases[] = {
    {"device format", 44100, 2, 0.25},
    {"mono", 44100, 1, 0.5},
    {"half rate mono", 22050, 1, 1.0},
    {"48 kHz stereo", 48000, 2, 0.3},
};

class AudioClipLoad : public ::testing::TestWithParam<WavCase> {};

TEST_P(AudioClipLoad, KnowsItsNameAndLength) {
    const WavCase& c = GetParam();
    const AudioDevice device(headlessAudio());
    ASSERT_TRUE(device.isOpen());
    EXPECT_EQ(device.frequency(), 44100);
    EXPECT_EQ(device.outputChannels(), 2);

    const TempDir dir;
    const auto path = dir.path() / "jump_sound.wav";
    writeSineWav(path, c.seconds, c.rate, c.channels);
    const auto clip = loadAudioClip(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "jump_sound");
    EXPECT_EQ(clip->path(), path);
    // The tolerance of 2 ms is about 88 frames at 44.1 kHz, which leaves room for rounding in the
    // rate conversion.
    EXPECT_NEAR(clip->lengthSeconds(), c.seconds, 0.002);
#if defined(__GLIBC__)
    // The clip holds its converted sound and not the conversion's larger working buffer.
    EXPECT_LT(malloc_usable_size(clip->chunk()->abuf), clip->chunk()->alen + 4096u);
#endif
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioClipLoad, ::testing::ValuesIn(kWavCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "48 kHz stereo" becomes "48_kHz_stereo".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(AudioClip, BadFilesGiveNullAndAnErrorNamingThem) {
    const AudioDevice device(headlessAudio());
    const TempDir dir;
    const auto corrupt = dir.path() / "corrupt.wav";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(corrupt) << "RIFF, but not really a wave file at all";
    const auto empty = dir.path() / "empty.ogg";
    // Creates a file of zero bytes. With parentheses this would declare a variable called empty
    // instead.
    std::ofstream{empty};

    // The last entry is the folder itself, a path that exists but is no file.
    for (const auto& path : {dir.path() / "missing.wav", corrupt, empty, dir.path()}) {
        const CapturedLog log;
        EXPECT_EQ(loadAudioClip(path), nullptr) << path;
        ASSERT_EQ(log.lines().size(), 1u) << path;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.contains(path.string())) << log.lines()[0].message;
    }
}

TEST(AudioDevice, UnavailableDriverRunsSilently) {
    // Capturing starts before the device is built, since the warning comes from its constructor.
    const CapturedLog log;
    AudioOptions options;
    options.driver = "no-such-driver";
    const AudioDevice device(options);
    EXPECT_FALSE(device.isOpen());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.contains("running without sound"));
    EXPECT_EQ(device.playingChannels(), 0);

    const TempDir dir;
    writeSineWav(dir.path() / "a.wav", 0.1);
    EXPECT_EQ(loadAudioClip(dir.path() / "a.wav"), nullptr);
    EXPECT_TRUE(log.contains("a.wav"));
}

TEST(AudioDevice, OnePerProcess) {
    const AudioDevice device(headlessAudio());
    EXPECT_EQ(AudioDevice::current(), &device);
    // The first device is still alive here, so building a second one throws.
    EXPECT_THROW(AudioDevice{headlessAudio()}, std::logic_error);
}

TEST(AudioDevice, ReopensAfterClosing) {
    const TempDir dir;
    writeSineWav(dir.path() / "a.wav", 0.1);
    for (int i = 0; i < 2; ++i) {
        // Destroyed at the end of each round, so the second round opens after a real close.
        const AudioDevice device(headlessAudio());
        ASSERT_TRUE(device.isOpen()) << "round " << i;
        EXPECT_NE(loadAudioClip(dir.path() / "a.wav"), nullptr);
    }
    EXPECT_EQ(AudioDevice::current(), nullptr);
}

}  // namespace
