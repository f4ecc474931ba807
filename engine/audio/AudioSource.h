#pragma once

#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class AudioClip;

/// Plays clips for its object: one main voice (play/stop, optionally looping) and any
/// number of overlapping one-shots. Its voices stop when it is disabled or destroyed.
/// Does nothing, quietly, while no audio device is open.
class AudioSource : public Behaviour {
public:
    /// The clip play() starts.
    std::shared_ptr<const AudioClip> clip;
    /// 0..1, applied to every voice of this source, live ones included (at the latest by
    /// this frame's LateUpdate).
    float volume = 1.0f;
    /// Silences the voices without stopping them.
    bool mute = false;
    /// play() repeats the clip until stopped.
    bool loop = false;
    /// Plays the clip whenever the source becomes active and enabled.
    bool playOnAwake = false;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("volume", &AudioSource::volume), field("mute", &AudioSource::mute),
                          field("loop", &AudioSource::loop), field("playOnAwake", &AudioSource::playOnAwake)};
    }

    /// Plays `clip` on the main voice, replacing what it was playing.
    void play();
    /// Stops every voice of this source, one-shots included.
    void stop();
    /// Plays `oneShot` on a voice of its own at volume * volumeScale, overlapping the main
    /// voice and earlier one-shots without interrupting them.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    /// The main voice is sounding (a one-shot does not count).
    bool isPlaying() const;
    /// Voices of this source still sounding, the main one and the one-shots.
    int voiceCount() const;

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Playing {
        Voice voice;
        float scale = 1.0f;
        std::shared_ptr<const AudioClip> clip;  // kept alive while it sounds
        /// Steady-clock seconds before which the voice cannot have ended by itself: the
        /// mixer is not asked before then (never for a looping voice, which only stops when told).
        double askFrom = 0.0;
    };

    /// Keeps a voice just started, as the main one or a one-shot.
    void keep(Playing& slot, Voice voice, float scale, std::shared_ptr<const AudioClip> clip, bool loops);
    /// The voice is over: it never started, or its time has come and the mixer says so.
    static bool finished(const AudioDevice& device, const Playing& playing, double now);

    float level(float scale) const { return mute ? 0.0f : volume * scale; }
    void forgetFinished();
    void applyVolume();

    Playing main_;
    std::vector<Playing> oneShots_;
    double nextAsk_ = std::numeric_limits<double>::infinity();  // the earliest askFrom of the voices kept
    float appliedVolume_ = 1.0f;
    bool appliedMute_ = false;
};

}  // namespace engine
