#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

AudioDevice* gCurrent = nullptr;
// Unique across devices, so that a voice kept past its device never matches a later one.
std::uint64_t gNextTicket = 1;

constexpr int kOutputChannels = 2;
// The silent driver sleeps a whole chunk at a time, and closing the device waits for that
// sleep: short chunks let a run end at once (nothing listens, so nothing can skip).
constexpr int kSilentChunkFrames = 128;

int mixVolume(float volume, float headroom) {
    return static_cast<int>(
        std::lround(std::clamp(volume, 0.0f, 1.0f) * headroom * static_cast<float>(MIX_MAX_VOLUME)));
}

// Unity gain below the knee, then a smooth bend towards full scale that never reaches it: what
// the headroom did not hold is rounded off, not cut flat.
float limit(float x) {
    constexpr float kKnee = 0.75f;
    const float magnitude = std::abs(x);
    if (magnitude <= kKnee) return x;
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((magnitude - kKnee) / (1.0f - kKnee));
    return std::copysign(std::min(bent, 32766.0f / 32768.0f), x);
}

}  // namespace

AudioDevice::AudioDevice(AudioOptions options) {
    if (gCurrent) throw std::logic_error("only one AudioDevice may exist at a time");
    gCurrent = this;

    // The system's own device first; when it cannot open (no sound card), the silent dummy
    // driver, so that clips still load and the game runs without sound.
    std::vector<std::string> drivers{!options.driver.empty() ? options.driver : options.headless ? "dummy" : ""};
    if (options.driver.empty() && !options.headless) drivers.push_back("dummy");
    for (std::size_t i = 0; i < drivers.size() && !open_; ++i) {
        const bool last = i + 1 == drivers.size();
        if (!drivers[i].empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, drivers[i].c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::warning(std::string("audio: cannot start SDL audio (") + SDL_GetError() + ")" +
                         (last ? "; running without sound" : "; trying the silent driver"));
            continue;
        }
        const char* const driver = SDL_GetCurrentAudioDriver();
        const bool silent = driver && std::string_view(driver) == "dummy";
        if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, kOutputChannels, silent ? kSilentChunkFrames : kChunkFrames) != 0) {
            Log::warning(std::string("audio: cannot open the audio device (") + SDL_GetError() + ")" +
                         (last ? "; running without sound" : "; trying the silent driver"));
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            continue;
        }
        subsystemStarted_ = true;
        open_ = true;
    }
    if (!open_) return;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::info(std::string("audio: OGG clips are not supported here (") + SDL_GetError() + ")");
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &outputChannels_);
    bytesPerFrame_ = static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8 * outputChannels_;
    signed16_ = format == AUDIO_S16SYS;
    mixHeadroom_ = std::clamp(options.mixHeadroom, 0.05f, 1.0f);
    // Without the limiter's format the mix stays at its plain level.
    if (!signed16_) mixHeadroom_ = 1.0f;
    mostVoicesPerClip_ = std::max(options.mostVoicesPerClip, 0);
    mixingChannels_ = Mix_AllocateChannels(std::clamp(options.mixingChannels, 1, kMaxMixingChannels));
    Mix_SetPostMix(&AudioDevice::afterMix, this);
    Log::info("audio: " + std::string(SDL_GetCurrentAudioDriver()) + " driver, " + std::to_string(frequency_) +
              " Hz, " + std::to_string(outputChannels_) + " channels out, " + std::to_string(mixingChannels_) +
              " mixing channels");
}

AudioDevice::~AudioDevice() {
    if (open_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    if (subsystemStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    gCurrent = nullptr;
}

AudioDevice* AudioDevice::current() { return gCurrent; }

void AudioDevice::setOutputTap(OutputTap tap) {
    const std::lock_guard lock(tapMutex_);
    outputTap_ = std::move(tap);
}

// The mixer's thread, after each chunk is mixed: the make-up gain of the headroom through the
// limiter, the tap, then the count of frames handed out.
void AudioDevice::afterMix(void* device, std::uint8_t* stream, int bytes) {
    auto* const self = static_cast<AudioDevice*>(device);
    auto* const samples = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    if (self->signed16_ && self->mixHeadroom_ < 1.0f) {
        for (std::size_t i = 0; i < count; ++i) {
            const float x = static_cast<float>(samples[i]) / 32768.0f / self->mixHeadroom_;
            samples[i] = static_cast<std::int16_t>(std::lround(limit(x) * 32768.0f));
        }
    }
    if (self->signed16_) {
        const std::lock_guard lock(self->tapMutex_);
        if (self->outputTap_) self->outputTap_(samples, count);
    }
    if (self->bytesPerFrame_ > 0)
        self->mixedFrames_.fetch_add(static_cast<std::uint64_t>(bytes / self->bytesPerFrame_), std::memory_order_relaxed);
}

double AudioDevice::secondsOf(std::size_t bytes) const {
    if (bytesPerFrame_ <= 0 || frequency_ <= 0) return 0.0;
    // The integer division drops an incomplete frame: at 4 bytes a frame and 44100 Hz, 176400
    // bytes are 44100 frames, or 1.0 second.
    return static_cast<double>(bytes / static_cast<std::size_t>(bytesPerFrame_)) / frequency_;
}

int AudioDevice::playingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

int AudioDevice::freeChannel() {
    // Channels only stop on the audio thread and only start here, so a free one stays free.
    for (int channel = 0; channel < mixingChannels_; ++channel)
        if (Mix_Playing(channel) == 0) return channel;
    // Doubles up to the limit: 32 becomes 64 and the first new channel, 32, is returned. At 256
    // nothing can grow, so the result is -1.
    const int grown = std::min(mixingChannels_ * 2, kMaxMixingChannels);
    if (grown == mixingChannels_) return -1;
    const int first = mixingChannels_;
    mixingChannels_ = Mix_AllocateChannels(grown);
    return first < mixingChannels_ ? first : -1;
}

AudioDevice::SameClip AudioDevice::sameClip(const AudioClip& clip) const {
    SameClip found;
    const std::uint64_t now = mixedFrames();
    int sounding = 0;
    std::uint64_t oldestStart = 0;
    for (int channel = 0; channel < mixingChannels_; ++channel) {
        if (oneShotClip_[channel] != &clip || Mix_Playing(channel) == 0) continue;
        if (now - startedAt_[channel] < kRetriggerFrames) found.recent = {channel, tickets_[channel]};
        if (sounding++ == 0 || startedAt_[channel] < oldestStart) {
            oldestStart = startedAt_[channel];
            found.givesWay = channel;
        }
    }
    if (sounding < mostVoicesPerClip_) found.givesWay = -1;
    return found;
}

Voice AudioDevice::play(const AudioClip& clip, bool loop, float volume) {
    if (!open_ || !clip.chunk()) return {};
    if (!loop && mostVoicesPerClip_ > 0) {
        const SameClip same = sameClip(clip);
        if (same.recent.ticket != 0) return same.recent;
        if (same.givesWay >= 0) Mix_HaltChannel(same.givesWay);
    }
    const int channel = freeChannel();
    if (channel < 0) {
        Log::warning("audio: all " + std::to_string(mixingChannels_) + " mixing channels are busy; '" + clip.name() +
                     "' not played");
        return {};
    }
    Mix_Volume(channel, mixVolume(volume, mixHeadroom_));  // before it starts, so no buffer plays at the old level
    if (Mix_PlayChannel(channel, clip.chunk(), loop ? -1 : 0) < 0) {
        Log::warning("audio: cannot play '" + clip.name() + "': " + SDL_GetError());
        return {};
    }
    tickets_[channel] = gNextTicket++;
    oneShotClip_[channel] = loop ? nullptr : &clip;
    startedAt_[channel] = mixedFrames();
    if (playListener_) playListener_(clip, volume, loop);
    return {channel, tickets_[channel]};
}

bool AudioDevice::owns(const Voice& voice) const {
    // The range checks must come before the array access, as a default Voice has channel -1.
    return open_ && voice.ticket != 0 && voice.channel >= 0 && voice.channel < mixingChannels_ &&
           tickets_[voice.channel] == voice.ticket;
}

bool AudioDevice::isPlaying(const Voice& voice) const { return owns(voice) && Mix_Playing(voice.channel) != 0; }

void AudioDevice::stop(const Voice& voice) {
    if (owns(voice)) Mix_HaltChannel(voice.channel);
}

void AudioDevice::setVolume(const Voice& voice, float volume) {
    if (owns(voice)) Mix_Volume(voice.channel, mixVolume(volume, mixHeadroom_));
}

}  // namespace engine
