/*
 * Plays a main voice and overlapping one-shots through the current AudioDevice, and keeps each
 * voice's clip alive while it may sound. play() and playOneShot() start voices and hand them to
 * keep(), which notes when each could first have ended. LateUpdate() then drops finished voices
 * and passes changes of volume or mute to the rest. nextAsk_ holds a time no later than the
 * earliest of those moments, so most frames need no question to the mixer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void AudioSource::keep(Playing& slot, Voice voice, float scale, std::shared_ptr<const AudioClip> clip, bool loops) {
    // A voice that did not start is forgotten at the next look.
    const double length = clip ? clip->lengthSeconds() : 0.0;
    // A 2-second clip started at 100.0 is first asked about at 102.0. A looping voice gets plus
    // infinity, and one that never started gets minus infinity, which makes the next
    // forgetFinished() run its scan.
    const double askFrom = voice.ticket == 0 ? -std::numeric_limits<double>::infinity()
                           : loops           ? std::numeric_limits<double>::infinity()
                                             : steadySeconds() + length;
    slot = {voice, scale, std::move(clip), askFrom};
    nextAsk_ = std::min(nextAsk_, askFrom);
}

bool AudioSource::finished(const AudioDevice& device, const Playing& playing, double now) {
    return playing.voice.ticket == 0 || (now >= playing.askFrom && !device.isPlaying(playing.voice));
}

void AudioSource::play() {
    AudioDevice* const device = AudioDevice::current();
    if (!device) return;
    // Comes before the checks below, so play() without a clip or on an inactive source still
    // silences the main voice.
    device->stop(main_.voice);
    main_ = {};
    if (!clip || !isActiveAndEnabled()) return;
    applyVolume();
    keep(main_, device->play(*clip, loop, level(1.0f)), 1.0f, clip, loop);
}

void AudioSource::stop() {
    if (AudioDevice* const device = AudioDevice::current()) {
        device->stop(main_.voice);
        for (const Playing& p : oneShots_) device->stop(p.voice);
    }
    // nextAsk_ may now be too early; that costs one scan, which finds nothing and resets it to
    // infinity.
    main_ = {};
    oneShots_.clear();
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    AudioDevice* const device = AudioDevice::current();
    if (!device || !oneShot || !isActiveAndEnabled()) return;
    forgetFinished();
    applyVolume();
    const Voice voice = device->play(*oneShot, false, level(volumeScale));
    // Unlike the main slot, a one-shot that did not start is not stored at all.
    if (voice.ticket != 0) keep(oneShots_.emplace_back(), voice, volumeScale, std::move(oneShot), false);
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
    // Asking the mixer locks the audio thread out, so a voice whose clip cannot have run out
    // yet is not asked, and nothing is looked at before the first of them may have. Forgetting
    // a voice late only keeps its clip a little longer.
    if (nextAsk_ == std::numeric_limits<double>::infinity()) return;
    const AudioDevice* const device = AudioDevice::current();
    if (!device) return;
    const double now = steadySeconds();
    if (now < nextAsk_) return;
    // Rebuilt from the voices that survive: with end times 10 and 14, a scan at 10.2 that drops
    // the first leaves 14. A voice still sounding past its time keeps nextAsk_ in the past, so it
    // is asked about again at each call until it ends.
    nextAsk_ = std::numeric_limits<double>::infinity();
    if (main_.clip || main_.voice.ticket != 0) {
        if (finished(*device, main_, now)) main_ = {};
        else nextAsk_ = std::min(nextAsk_, main_.askFrom);
    }
    std::erase_if(oneShots_, [&](const Playing& p) {
        if (finished(*device, p, now)) return true;
        nextAsk_ = std::min(nextAsk_, p.askFrom);
        return false;
    });
}

void AudioSource::applyVolume() {
    // Compares with the values last sent, so the mixer is only called after a change.
    if (volume == appliedVolume_ && mute == appliedMute_) return;
    appliedVolume_ = volume;
    appliedMute_ = mute;
    AudioDevice* const device = AudioDevice::current();
    if (!device) return;
    // Each voice keeps its own scale: volume 0.5 with scale 0.4 gives 0.2. Voices that are over
    // are ignored by the device's ticket check.
    device->setVolume(main_.voice, level(main_.scale));
    for (const Playing& p : oneShots_) device->setVolume(p.voice, level(p.scale));
}

}  // namespace engine
