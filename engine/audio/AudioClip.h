#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

/// A sound loaded into memory in the device's format, ready to play on any channel.
/// Shared by the sources that play it; freeing it stops the channels still playing it.
class AudioClip {
    struct Key {};  // only loadAudioClip makes clips

public:
    AudioClip(Key, std::filesystem::path path, Mix_Chunk* chunk, double lengthSeconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The file's stem: "coin" for "sounds/coin.wav".
    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    double lengthSeconds() const { return lengthSeconds_; }
    Mix_Chunk* chunk() const { return chunk_; }

private:
    friend std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& path);

    std::filesystem::path path_;
    std::string name_;
    Mix_Chunk* chunk_;  // owned
    double lengthSeconds_;
};

/// Loads a WAV or OGG file through the current audio device. Returns nullptr, with an
/// error naming the file, when the file is missing or unreadable or no device is open.
std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& path);

}  // namespace engine
