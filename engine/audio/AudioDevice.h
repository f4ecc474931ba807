#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace engine {

class AudioClip;

struct AudioOptions {
    /// Uses SDL's dummy driver: the mixer runs in real time with no sound card.
    bool headless = false;
    /// Forces an SDL audio driver by name; empty: "dummy" when headless, else SDL's choice.
    std::string driver;
    int frequency = 44100;
    /// Mixing channels to start with; more are added while every one is busy.
    int mixingChannels = 32;
    /// Voices are mixed at this share of their level and the mix is brought back up through a
    /// soft limiter, so that several loud sounds at once bend instead of clipping; 1: mixed as
    /// they are, nothing limited.
    float mixHeadroom = 1.0f;
    /// One clip started many times at once (coins picked up by a magnet) adds up in phase: with
    /// this set, a one-shot started again within kRetriggerFrames of its last start is that
    /// voice, and at most this many one-shots of one clip sound together (the oldest gives
    /// way). 0: no limit.
    int mostVoicesPerClip = 0;
};

/// One sound playing on a mixing channel. The ticket tells this voice apart from later
/// voices that reuse the channel once it has finished.
struct Voice {
    int channel = -1;
    std::uint64_t ticket = 0;
};

/// The sound output: SDL's audio subsystem with SDL_mixer on top, stereo at 44.1 kHz.
/// One per process at a time. When the device cannot open, it logs a warning and stays
/// silent: clips do not load and voices do not start, nothing fails.
/// Main thread only: voices are tracked by polling the mixer, never from its callbacks.
class AudioDevice {
public:
    static constexpr int kMaxMixingChannels = 256;

    explicit AudioDevice(AudioOptions options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The device of this process, or nullptr when none exists.
    static AudioDevice* current();

    bool isOpen() const { return open_; }
    int frequency() const { return frequency_; }
    int outputChannels() const { return outputChannels_; }
    /// Bytes of one sample frame (every output channel) in the device's format.
    int bytesPerFrame() const { return bytesPerFrame_; }
    /// Seconds of sound held in `bytes` of samples in the device's format.
    double secondsOf(std::size_t bytes) const;

    int mixingChannels() const { return mixingChannels_; }
    /// Channels sounding right now, from every owner.
    int playingChannels() const;

    /// Starts `clip` on a free channel (adding channels when all are busy) at `volume` 0..1,
    /// looping forever when `loop`. Returns an empty voice when it cannot play; see
    /// AudioOptions::mostVoicesPerClip for one-shots of a clip already sounding.
    Voice play(const AudioClip& clip, bool loop, float volume);
    /// Sample frames the mixer has handed to the output since the device opened: the place in
    /// a recording of the output (SDL's disk driver) where a voice started now begins, within
    /// one mixing chunk. Read from any thread.
    std::uint64_t mixedFrames() const { return mixedFrames_.load(std::memory_order_relaxed); }
    static constexpr int kChunkFrames = 1024;
    static constexpr std::uint64_t kRetriggerFrames = 2 * kChunkFrames;

    /// Sees every mixed chunk as it goes to the output (16-bit samples, channels interleaved),
    /// on the mixer's thread; for meters. Empty: none.
    using OutputTap = std::function<void(const std::int16_t* samples, std::size_t count)>;
    void setOutputTap(OutputTap tap);

    /// Told on the main thread of every voice play() starts: its clip, its volume (0..1) and
    /// whether it loops. For recording what a run plays; empty: nobody is told.
    using PlayListener = std::function<void(const AudioClip& clip, float volume, bool loop)>;
    void setPlayListener(PlayListener listener) { playListener_ = std::move(listener); }

    /// False once the voice has finished, was stopped, or its channel went to another voice.
    bool isPlaying(const Voice& voice) const;
    void stop(const Voice& voice);
    void setVolume(const Voice& voice, float volume);

private:
    int freeChannel();
    /// A voice of `clip` started less than kRetriggerFrames ago, or the channel whose voice of
    /// `clip` must give way, or neither.
    struct SameClip {
        Voice recent;
        int givesWay = -1;
    };
    SameClip sameClip(const AudioClip& clip) const;
    bool owns(const Voice& voice) const;
    static void afterMix(void* device, std::uint8_t* stream, int bytes);

    bool open_ = false;
    bool subsystemStarted_ = false;
    int frequency_ = 0;
    int outputChannels_ = 0;
    int bytesPerFrame_ = 0;
    int mixingChannels_ = 0;
    std::uint64_t tickets_[kMaxMixingChannels] = {};
    // Per channel: the one-shot clip it was last given (nullptr for loops) and when it started.
    const AudioClip* oneShotClip_[kMaxMixingChannels] = {};
    std::uint64_t startedAt_[kMaxMixingChannels] = {};
    std::atomic<std::uint64_t> mixedFrames_{0};
    bool signed16_ = false;  ///< the output is 16-bit signed (the limiter's format)
    float mixHeadroom_ = 1.0f;
    int mostVoicesPerClip_ = 0;
    std::mutex tapMutex_;
    OutputTap outputTap_;  // guarded by tapMutex_
    PlayListener playListener_;
};

}  // namespace engine
