#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <system_error>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(Key, std::filesystem::path path, Mix_Chunk* chunk, double lengthSeconds)
    : path_(std::move(path)), name_(path_.stem().string()), chunk_(chunk), lengthSeconds_(lengthSeconds) {}

AudioClip::~AudioClip() { Mix_FreeChunk(chunk_); }

std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& path) {
    const std::string shown = path.string();
    const AudioDevice* const device = AudioDevice::current();
    if (!device || !device->isOpen()) {
        Log::warning("audio: clip '" + shown + "' not loaded: no audio device is open");
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Log::error("audio: clip file '" + shown + "' does not exist");
        return nullptr;
    }
    Mix_Chunk* const chunk = Mix_LoadWAV(shown.c_str());
    if (!chunk) {
        Log::error("audio: cannot read clip '" + shown + "': " + SDL_GetError());
        return nullptr;
    }
    // The mixer converts into a buffer sized for the conversion's worst case, about twice
    // the sound it keeps (9 MB lost over the theme tunes); keep just the sound. The mixer
    // frees an allocated buffer with SDL_free, which takes a resized one too.
    if (chunk->allocated && chunk->alen > 0)
        if (void* const fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
    return std::make_shared<const AudioClip>(AudioClip::Key{}, path, chunk, device->secondsOf(chunk->alen));
}

}  // namespace engine
