/*
 * Checks how audio sources start, change and end their voices, using a headless device that still
 * does real mixing. Most tests act on a source through its calls or fields, step the engine where
 * a changed field or a finished voice has to be noticed, then compare the source's own answers
 * with what SDL_mixer reports for its channels. The mixer runs in real time on its own thread, so
 * tests sleep or poll when a clip must end. The shared fixture opens the device before loading
 * clips and destroys the engine before either goes away.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Engine.h"
#include "AudioTestSupport.h"

using namespace engine;
using namespace std::chrono_literals;
using engine::test::headlessAudio;
using engine::test::TempDir;
using engine::test::waitUntil;
using engine::test::writeSineWav;

namespace {

/// Mixer volumes of the channels sounding now, sorted, read from SDL_mixer itself.
std::vector<int> playingVolumes() {
    std::vector<int> volumes;
    // An argument of -1 only queries: the channel count here and the volume below are read without
    // being changed.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) volumes.push_back(Mix_Volume(ch, -1));
    // Sorting keeps the expected lists independent of which channel each voice was given.
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

// Chunks in channel order. Mix_GetChunk can still return a channel's last chunk after it ended, so
// idle channels are filtered out first.
std::vector<Mix_Chunk*> playingChunks() {
    std::vector<Mix_Chunk*> chunks;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) chunks.push_back(Mix_GetChunk(ch));
    return chunks;
}

/// Peak sample level of what the mixer sends to the device, measured on the audio thread.
class OutputMeter {
public:
    // The tap captures this, so the meter must stay at one address while installed; that is why
    // copying is deleted.
    explicit OutputMeter(AudioDevice& device) : device_(device) {
        device_.setOutputTap([this](const std::int16_t* samples, std::size_t count) {
            int peak = peak_;
            for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
            peak_ = peak;
        });
    }
    // Removes the tap before peak_ goes away, so a meter has to be destroyed before its device.
    ~OutputMeter() { device_.setOutputTap(nullptr); }
    OutputMeter(const OutputMeter&) = delete;
    OutputMeter& operator=(const OutputMeter&) = delete;

    /// Peak over `span` of real time, after letting buffers mixed earlier drain.
    int peakOver(std::chrono::milliseconds span) {
        std::this_thread::sleep_for(60ms);
        peak_ = 0;
        std::this_thread::sleep_for(span);
        return peak_;
    }

private:
    AudioDevice& device_;
    std::atomic<int> peak_{0};
};

class AudioSourceTest : public ::testing::Test {
protected:
    // device_ is the first member, so it is already constructed when the body writes and loads the
    // clips.
    explicit AudioSourceTest(int mixingChannels = 32) : device_(headlessAudio(mixingChannels)) {
        writeSineWav(dir_.path() / "long.wav", 3.0);
        writeSineWav(dir_.path() / "other.wav", 3.0, 44100, 2, 660.0);
        writeSineWav(dir_.path() / "short.wav", 0.05);
        longClip_ = loadAudioClip(dir_.path() / "long.wav");
        otherClip_ = loadAudioClip(dir_.path() / "other.wav");
        shortClip_ = loadAudioClip(dir_.path() / "short.wav");
    }

    // The preconditions are asserted here because a fatal gtest assertion returns from its
    // function, which a constructor does not allow.
    void SetUp() override {
        ASSERT_TRUE(device_.isOpen());
        ASSERT_TRUE(longClip_ && otherClip_ && shortClip_);
        engine_.emplace();
        object_ = &engine_->scene().createObject("speaker");
        source_ = &object_->addComponent<AudioSource>();
        source_->clip = longClip_;
    }

    // Ends the engine while the device and clips still exist; object_ and source_ dangle from here
    // on.
    void TearDown() override { engine_.reset(); }

    AudioDevice device_;
    TempDir dir_;
    std::shared_ptr<const AudioClip> longClip_, otherClip_, shortClip_;
    std::optional<Engine> engine_;  // after the device and clips: the scene's teardown stops voices
    GameObject* object_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapWithoutInterruptingTheMainVoice) {
    source_->play();
    source_->playOneShot(otherClip_);
    source_->playOneShot(otherClip_);
    EXPECT_EQ(device_.playingChannels(), 3);
    EXPECT_EQ(source_->voiceCount(), 3);
    EXPECT_TRUE(source_->isPlaying());

    // Still three voices afterwards: a new main voice plus the two untouched one-shots, not four.
    source_->play();  // replaces the main voice only
    engine_->step();
    EXPECT_EQ(device_.playingChannels(), 3);
    EXPECT_EQ(source_->voiceCount(), 3);
}

// Uses the clip's reference count as the probe: the fixture holds one reference, so anything above
// 1 while sounding belongs to the source, and exactly 1 at the end means the voice let go.
TEST_F(AudioSourceTest, AVoiceThatRanOutLetsGoOfItsClipAtTheNextFrame) {
    const struct {
        const char* name;
        void (*start)(AudioSource&, const std::shared_ptr<const AudioClip>&);
    } cases[] = {
        {"main voice", [](AudioSource& s, const std::shared_ptr<const AudioClip>& c) {
             s.clip = c;
             s.play();
             // Drops the component's own reference, otherwise the count could not fall back to 1
             // when the voice ends.
             s.clip.reset();
         }},
        {"one-shot", [](AudioSource& s, const std::shared_ptr<const AudioClip>& c) { s.playOneShot(c); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(*source_, shortClip_);
        engine_->step();
        ASSERT_GT(shortClip_.use_count(), 1) << "a sounding voice keeps its clip";
        ASSERT_TRUE(waitUntil([&] { return Mix_Playing(-1) == 0; }));
        std::this_thread::sleep_for(60ms);  // the mixer may finish a buffer ahead of the clip's length
        engine_->step();
        EXPECT_EQ(shortClip_.use_count(), 1);
        EXPECT_EQ(source_->voiceCount(), 0);
    }
}

TEST_F(AudioSourceTest, OneShotAloneIsNotTheMainVoice) {
    source_->playOneShot(otherClip_);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->voiceCount(), 1);
}

TEST_F(AudioSourceTest, PlayReplacesWhatTheMainVoiceWasPlaying) {
    source_->play();
    source_->clip = otherClip_;
    source_->play();
    // Exactly one chunk: the first clip was cut off, not left sounding beside the second.
    EXPECT_EQ(playingChunks(), std::vector<Mix_Chunk*>{otherClip_->chunk()});
    EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, StopSilencesEveryVoice) {
    source_->play();
    source_->playOneShot(otherClip_);
    source_->stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->voiceCount(), 0);
    EXPECT_EQ(device_.playingChannels(), 0);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachLiveVoices) {
    source_->play();
    source_->playOneShot(otherClip_, 0.5f);
    // SDL_mixer's full volume is 128, so the main voice reads 128 and the one-shot started at 0.5
    // reads 64.
    EXPECT_EQ(playingVolumes(), (std::vector<int>{64, 128}));

    source_->volume = 0.5f;
    engine_->step();
    // The source's volume multiplies each voice's own: 128 * 0.5 = 64 and 128 * 0.5 * 0.5 = 32.
    EXPECT_EQ(playingVolumes(), (std::vector<int>{32, 64}));

    source_->mute = true;
    engine_->step();
    EXPECT_EQ(playingVolumes(), (std::vector<int>{0, 0})) << "muted voices keep playing";
    EXPECT_TRUE(source_->isPlaying());

    source_->playOneShot(otherClip_);  // a voice started while muted is muted too
    // No step runs before this check, so the mute has to be applied when the voice starts.
    EXPECT_EQ(playingVolumes(), (std::vector<int>{0, 0, 0}));

    source_->mute = false;
    engine_->step();
    // The one-shot begun under mute comes back at 128 * 0.5 = 64, next to the main voice's 64 and
    // the first one-shot's 32.
    EXPECT_EQ(playingVolumes(), (std::vector<int>{32, 64, 64}));
}

TEST_F(AudioSourceTest, MuteAndVolumeAreHeardInTheMixedOutput) {
    OutputMeter meter(device_);
    source_->play();
    const int full = meter.peakOver(100ms);
    // 0.8 * 32767 is about 26214, so 20000 leaves room below the expected peak.
    EXPECT_GT(full, 20000);  // the clip's sine peaks at 0.8 of full scale

    source_->mute = true;
    engine_->step();
    EXPECT_EQ(meter.peakOver(100ms), 0);

    source_->mute = false;
    source_->volume = 0.5f;
    engine_->step();
    // With a full peak near 26214 this accepts roughly 13107 plus or minus 2621.
    EXPECT_NEAR(meter.peakOver(100ms), full / 2, full / 10);
}

TEST_F(AudioSourceTest, LoopingOutlivesTheClipAndPlainPlayEnds) {
    source_->clip = shortClip_;
    source_->loop = true;
    source_->play();
    std::this_thread::sleep_for(250ms);  // five times the clip's length
    EXPECT_TRUE(source_->isPlaying());

    source_->loop = false;
    // Replaces the looping voice with one that plays once, so the wait below can end.
    source_->play();
    EXPECT_TRUE(waitUntil([&] { return !source_->isPlaying(); }));
    EXPECT_EQ(device_.playingChannels(), 0);
}

TEST_F(AudioSourceTest, FinishedChannelGoesToTheNextVoiceAndStaysThere) {
    GameObject& other = engine_->scene().createObject("other speaker");
    AudioSource& second = other.addComponent<AudioSource>();
    second.clip = otherClip_;

    source_->clip = shortClip_;
    source_->play();
    // Waits on the mixer without stepping the engine, so the first source gets no frame in which
    // to notice that its voice ended.
    ASSERT_TRUE(waitUntil([&] { return Mix_Playing(-1) == 0; }));

    second.play();  // takes the channel the short clip freed, before the first source looked again
    // Confirms the setup: channel 0, which the short clip used, now carries the second source's
    // clip.
    ASSERT_EQ(Mix_GetChunk(0), otherClip_->chunk());
    source_->stop();
    // With stop() above, tries both ways a stale owner could disturb the channel. The later volume
    // of 128 shows that neither the stop nor the zero volume reached the new voice.
    source_->volume = 0.0f;
    engine_->step();
    EXPECT_TRUE(second.isPlaying()) << "a finished voice's owner stopped the channel's next voice";
    EXPECT_EQ(playingVolumes(), std::vector<int>{128});
    EXPECT_FALSE(source_->isPlaying());
}

struct EndCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*end)(GameObject&, AudioSource&);
};

const EndCase kEndCases[] = {
    {"component disabled", [](GameObject&, AudioSource& s) { s.setEnabled(false); }},
    {"object deactivated", [](GameObject& o, AudioSource&) { o.setActive(false); }},
    {"object destroyed", [](GameObject& o, AudioSource&) { o.destroy(); }},
};

TEST_F(AudioSourceTest, VoicesStopWhenTheSourceGoesAway) {
    for (const EndCase& c : kEndCases) {
        GameObject& object = engine_->scene().createObject(c.name);
        AudioSource& source = object.addComponent<AudioSource>();
        source.clip = longClip_;
        source.play();
        source.playOneShot(otherClip_);
        ASSERT_EQ(device_.playingChannels(), 2) << c.name;
        // Taken before the ending action, since the plain references may dangle once the object is
        // destroyed; the check below then skips the destroyed case.
        const Ref<GameObject> alive(object);
        c.end(object, source);
        engine_->step();
        EXPECT_EQ(device_.playingChannels(), 0) << c.name;

        if (alive) {  // an inactive source does not start voices
            source.play();
            source.playOneShot(otherClip_);
            EXPECT_EQ(device_.playingChannels(), 0) << c.name;
        }
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenActivated) {
    // Created inactive, so the clip and flags can be set before the activation that should start
    // playback.
    GameObject& object = engine_->scene().createObject("ambience", nullptr, false);
    AudioSource& source = object.addComponent<AudioSource>();
    source.clip = longClip_;
    source.loop = true;
    source.playOnAwake = true;
    EXPECT_FALSE(source.isPlaying());
    object.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    object.setActive(false);
    // Deactivating stops the voices, so playing again here means each of the two activations
    // started playback.
    object.setActive(true);
    EXPECT_TRUE(source.isPlaying());
}

class AudioSourceFewChannels : public AudioSourceTest {
protected:
    // Starts with only 4 mixing channels, so a test can run out of them quickly.
    AudioSourceFewChannels() : AudioSourceTest(4) {}
};

TEST_F(AudioSourceFewChannels, ChannelsGrowWhenAllAreBusy) {
    // Ten overlapping voices against 4 channels: none may be refused or cut off to make room.
    for (int i = 0; i < 10; ++i) source_->playOneShot(otherClip_);
    EXPECT_EQ(source_->voiceCount(), 10);
    EXPECT_EQ(device_.playingChannels(), 10);
    EXPECT_GE(device_.mixingChannels(), 10);
}

// Covers two kinds of silence: no device object at all, and a device whose driver does not exist.
// In both, calls on the source must leave it with no voices.
TEST(AudioSourceSilent, DoesNothingWithoutAnOpenDevice) {
    const TempDir dir;
    writeSineWav(dir.path() / "a.wav", 0.5);
    std::shared_ptr<const AudioClip> clip;
    {
        // A working device exists just long enough to load the clip and is gone before the cases
        // run, so a valid clip is not what keeps the source silent.
        const AudioDevice real(headlessAudio());
        clip = loadAudioClip(dir.path() / "a.wav");
    }
    ASSERT_NE(clip, nullptr);

    for (const bool anyDevice : {false, true}) {
        AudioOptions broken;
        broken.driver = "no-such-driver";
        std::optional<AudioDevice> device;
        // Declared before the engine, so when present it outlives the engine and its scene.
        if (anyDevice) device.emplace(broken);
        Engine engine;
        AudioSource& source = engine.scene().createObject("speaker").addComponent<AudioSource>();
        source.clip = clip;
        source.play();
        source.playOneShot(clip);
        source.volume = 0.3f;
        engine.step();
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.voiceCount(), 0);
        source.stop();
    }
}

}  // namespace
