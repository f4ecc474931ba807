#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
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
constexpr int kChunkFrames = 1024;
// The silent driver sleeps a whole chunk at a time, and closing the device waits for that
// sleep: short chunks let a run end at once (nothing listens, so nothing can skip).
constexpr int kSilentChunkFrames = 128;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME)));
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
    mixingChannels_ = Mix_AllocateChannels(std::clamp(options.mixingChannels, 1, kMaxMixingChannels));
    Log::info("audio: " + std::string(SDL_GetCurrentAudioDriver()) + " driver, " + std::to_string(frequency_) +
              " Hz, " + std::to_string(outputChannels_) + " channels out, " + std::to_string(mixingChannels_) +
              " mixing channels");
}

AudioDevice::~AudioDevice() {
    if (open_) {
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

double AudioDevice::secondsOf(std::size_t bytes) const {
    if (bytesPerFrame_ <= 0 || frequency_ <= 0) return 0.0;
    return static_cast<double>(bytes / static_cast<std::size_t>(bytesPerFrame_)) / frequency_;
}

int AudioDevice::playingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

int AudioDevice::freeChannel() {
    // Channels only stop on the audio thread and only start here, so a free one stays free.
    for (int channel = 0; channel < mixingChannels_; ++channel)
        if (Mix_Playing(channel) == 0) return channel;
    const int grown = std::min(mixingChannels_ * 2, kMaxMixingChannels);
    if (grown == mixingChannels_) return -1;
    const int first = mixingChannels_;
    mixingChannels_ = Mix_AllocateChannels(grown);
    return first < mixingChannels_ ? first : -1;
}

Voice AudioDevice::play(const AudioClip& clip, bool loop, float volume) {
    if (!open_ || !clip.chunk()) return {};
    const int channel = freeChannel();
    if (channel < 0) {
        Log::warning("audio: all " + std::to_string(mixingChannels_) + " mixing channels are busy; '" + clip.name() +
                     "' not played");
        return {};
    }
    Mix_Volume(channel, mixVolume(volume));  // before it starts, so no buffer plays at the old level
    if (Mix_PlayChannel(channel, clip.chunk(), loop ? -1 : 0) < 0) {
        Log::warning("audio: cannot play '" + clip.name() + "': " + SDL_GetError());
        return {};
    }
    tickets_[channel] = gNextTicket++;
    return {channel, tickets_[channel]};
}

bool AudioDevice::owns(const Voice& voice) const {
    return open_ && voice.ticket != 0 && voice.channel >= 0 && voice.channel < mixingChannels_ &&
           tickets_[voice.channel] == voice.ticket;
}

bool AudioDevice::isPlaying(const Voice& voice) const { return owns(voice) && Mix_Playing(voice.channel) != 0; }

void AudioDevice::stop(const Voice& voice) {
    if (owns(voice)) Mix_HaltChannel(voice.channel);
}

void AudioDevice::setVolume(const Voice& voice, float volume) {
    if (owns(voice)) Mix_Volume(voice.channel, mixVolume(volume));
}

}  // namespace engine
