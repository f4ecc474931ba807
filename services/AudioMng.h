#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "services/Audio.h"
#include "services/AudioCfg.h"
#include "services/AudioData.h"
#include "services/LoopClip.h"

/// Plays the game's clips by name on three channels, each its own audio source; keeps the
/// channels' volumes. Silencing a channel deactivates its source's object.
/// Reached through Singleton<AudioMng>.
class AudioMng : public engine::Behaviour {
public:
    /// The settings-store key of the volumes.
    static constexpr std::string_view kSaveKey = "audio_data";

    std::shared_ptr<AudioCfg> audioCfg;
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> theme;

    void Play(Audio audio, const std::string& clipName, bool isLoop);
    void StopLoop(const std::string& clipName);
    void Stop(Audio audio);
    void setValue(Audio audio, float value);
    void Load(engine::content::ContentLibrary& content);
    void resetData();
    void silent(Audio audio, bool isSilent);
    void changeClip(Audio audio, const std::string& clip);
    /// The name of the clip the channel holds (Sound, Music or Theme); empty when none.
    std::string currentClip(Audio audio) const;
    AudioData GetData() const { return data.value_or(AudioData{}); }

    /// The registered loops, for tests and diagnostics.
    const std::vector<LoopClip>& loops() const { return clips; }

protected:
    void OnEnable() override;

private:
    void Init();
    void LoadData();
    void SaveData();
    /// Sets each present source's volume from `data`, which is present.
    void applyVolumes();
    void StopAllLoop(Audio audio);
    void AddLoop(Audio audio, const std::string& clipName, float time);
    engine::Routine OnLoopPlay(Audio audio, std::string clipName, float time);
    bool IsLoopNull(const std::string& clipName) const;

    /// The sources a channel addresses, present ones only, in the order Sound, Music, Theme.
    std::vector<engine::AudioSource*> sourcesOf(Audio audio) const;
    void playOnce(Audio audio, const std::shared_ptr<const engine::AudioClip>& clip, bool activeOnly);

    std::vector<LoopClip> clips;
    std::optional<AudioData> data;
};
