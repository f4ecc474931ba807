#pragma once

#include <cstdio>
#include <string>

namespace engine {
class AudioDevice;
class Engine;
}  // namespace engine

/// Writes a line for every voice the audio device starts, while it lives:
///
///     <frame> <output sample frame> <clip> <volume> <loop 0|1>
///
/// so that a recording of the output can be matched against what the game played and when.
class SoundLog {
public:
    /// Nothing is logged when `file` cannot be opened (isOpen() then answers false).
    SoundLog(const std::string& file, engine::AudioDevice& device, const engine::Engine& engine);
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    bool isOpen() const { return out_ != nullptr; }

private:
    engine::AudioDevice& device_;
    std::FILE* out_ = nullptr;
};
