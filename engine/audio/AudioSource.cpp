#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

void AudioSource::play() {
    AudioDevice* const device = AudioDevice::current();
    if (!device) return;
    device->stop(main_.voice);
    main_ = {};
    if (!clip || !isActiveAndEnabled()) return;
    applyVolume();
    main_ = {device->play(*clip, loop, level(1.0f)), 1.0f, clip};
}

void AudioSource::stop() {
    if (AudioDevice* const device = AudioDevice::current()) {
        device->stop(main_.voice);
        for (const Playing& p : oneShots_) device->stop(p.voice);
    }
    main_ = {};
    oneShots_.clear();
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    AudioDevice* const device = AudioDevice::current();
    if (!device || !oneShot || !isActiveAndEnabled()) return;
    forgetFinished();
    applyVolume();
    const Voice voice = device->play(*oneShot, false, level(volumeScale));
    if (voice.ticket != 0) oneShots_.push_back({voice, volumeScale, std::move(oneShot)});
}

bool AudioSource::isPlaying() const {
    const AudioDevice* const device = AudioDevice::current();
    return device && device->isPlaying(main_.voice);
}

int AudioSource::voiceCount() const {
    const AudioDevice* const device = AudioDevice::current();
    if (!device) return 0;
    const auto sounding = std::count_if(oneShots_.begin(), oneShots_.end(),
                                        [&](const Playing& p) { return device->isPlaying(p.voice); });
    return static_cast<int>(sounding) + (device->isPlaying(main_.voice) ? 1 : 0);
}

void AudioSource::OnEnable() {
    if (playOnAwake) play();
}

void AudioSource::LateUpdate() {
    forgetFinished();
    applyVolume();
}

void AudioSource::OnDisable() { stop(); }

void AudioSource::OnDestroy() { stop(); }

void AudioSource::forgetFinished() {
    const AudioDevice* const device = AudioDevice::current();
    if (!device) return;
    if (!device->isPlaying(main_.voice)) main_ = {};
    std::erase_if(oneShots_, [&](const Playing& p) { return !device->isPlaying(p.voice); });
}

void AudioSource::applyVolume() {
    if (volume == appliedVolume_ && mute == appliedMute_) return;
    appliedVolume_ = volume;
    appliedMute_ = mute;
    AudioDevice* const device = AudioDevice::current();
    if (!device) return;
    device->setVolume(main_.voice, level(main_.scale));
    for (const Playing& p : oneShots_) device->setVolume(p.voice, level(p.scale));
}

}  // namespace engine
