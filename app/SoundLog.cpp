/*
 * Registers a play listener on the audio device at construction and clears it at destruction, both
 * only if the file opened.
 */
#include "app/SoundLog.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/loop/Engine.h"

SoundLog::SoundLog(const std::string& file, engine::AudioDevice& device, const engine::Engine& engine)
    : device_(device), out_(std::fopen(file.c_str(), "w")) {
    if (!out_) return;
    // Holds a reference to engine, which must outlive this log.
    device_.setPlayListener([this, &engine](const engine::AudioClip& clip, float volume, bool loop) {
        std::fprintf(out_, "%ld %llu %s %.4f %d\n", engine.time().frameCount(),
                     static_cast<unsigned long long>(device_.mixedFrames()), clip.name().c_str(),
                     static_cast<double>(volume), loop ? 1 : 0);
    });
}

SoundLog::~SoundLog() {
    if (!out_) return;
    // Cleared before the file closes, since the listener writes to out_.
    device_.setPlayListener(nullptr);
    std::fclose(out_);
}
