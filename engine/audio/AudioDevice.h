#pragma once

#include <cstddef>
#include <cstdint>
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
    /// looping forever when `loop`. Returns an empty voice when it cannot play.
    Voice play(const AudioClip& clip, bool loop, float volume);
    /// False once the voice has finished, was stopped, or its channel went to another voice.
    bool isPlaying(const Voice& voice) const;
    void stop(const Voice& voice);
    void setVolume(const Voice& voice, float volume);

private:
    int freeChannel();
    bool owns(const Voice& voice) const;

    bool open_ = false;
    bool subsystemStarted_ = false;
    int frequency_ = 0;
    int outputChannels_ = 0;
    int bytesPerFrame_ = 0;
    int mixingChannels_ = 0;
    std::uint64_t tickets_[kMaxMixingChannels] = {};
};

}  // namespace engine
