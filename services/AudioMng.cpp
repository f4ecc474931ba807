/*
 * Plays catalogue clips on three audio sources and keeps their volumes in a saved record. Enabling
 * sets up the sources and loads the record; setValue changes and saves it. Play sounds a clip as a
 * one-shot, while changeClip makes it the source's own clip. A loop is a chain of routines:
 * AddLoop starts OnLoopPlay, which waits for the clip's length, plays it and calls AddLoop again,
 * while `clips` holds the handles through which loops are stopped.
 */
#include "services/AudioMng.h"

#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"

std::vector<engine::AudioSource*> AudioMng::sourcesOf(Audio audio) const {
    std::vector<engine::AudioSource*> found;
    const auto add = [&found](const engine::Ref<engine::AudioSource>& source) {
        // References can be empty; leaving those out here spares the callers a null check.
        if (engine::AudioSource* const s = source.get()) found.push_back(s);
    };
    switch (audio) {
        case Audio::All:
            add(sound);
            add(music);
            add(theme);
            break;
        case Audio::Sound: add(sound); break;
        case Audio::Music: add(music); break;
        case Audio::Theme: add(theme); break;
    }
    return found;
}

// Runs on each enabling, so the sources are set up and the stored volumes read again.
void AudioMng::OnEnable() { Init(); }

void AudioMng::Init() {
    for (engine::AudioSource* const source : {music.get(), sound.get(), theme.get()})
        if (source) {
            source->mute = false;
            source->volume = 1.0f;
        }
    // The music and theme channels hold a tune: it loops, and a channel unsilenced (its
    // object activated again) starts its tune again.
    for (engine::AudioSource* const source : {music.get(), theme.get()})
        if (source) source->loop = source->playOnAwake = true;
    LoadData();
}

void AudioMng::LoadData() {
    // Full volume comes first, so `data` holds usable values when no stored record can be read.
    data = AudioData{1.0f, 1.0f, 1.0f};
    if (engine::AudioSource* const s = music.get()) s->mute = false, s->volume = data->music;
    if (engine::AudioSource* const s = sound.get()) s->mute = false, s->volume = data->sound;
    if (engine::AudioSource* const s = theme.get()) s->mute = false, s->volume = data->theme;
    // A damaged record is kept aside by the slot and the fresh volumes stay.
    if (std::optional<AudioData> stored = saveslot::load<AudioData>(kSaveKey)) data = *stored;
    // The stored volumes reach the sources at once: a player who turned the sound down hears
    // it down after a restart too.
    applyVolumes();
}

void AudioMng::applyVolumes() {
    if (engine::AudioSource* const s = music.get()) s->volume = data->music;
    if (engine::AudioSource* const s = sound.get()) s->volume = data->sound;
    if (engine::AudioSource* const s = theme.get()) s->volume = data->theme;
}

void AudioMng::SaveData() { XmlIO::SetPrefs(kSaveKey, data); }

// Removes the stored record but leaves volumes already in memory as they are; full volume fills in
// only when there are none. The next setValue stores a record again.
void AudioMng::resetData() {
    if (engine::SettingsStore* const store = engine::SettingsStore::current(); store && store->has(kSaveKey))
        store->remove(kSaveKey);
    if (!data) data = AudioData{1.0f, 1.0f, 1.0f};
    applyVolumes();
}

void AudioMng::setValue(Audio audio, float value) {
    // Covers a call that arrives before OnEnable has loaded a record.
    if (!data) data = AudioData{1.0f, 1.0f, 1.0f};
    switch (audio) {
        case Audio::Sound:
            data->sound = value;
            if (engine::AudioSource* const s = sound.get()) s->volume = value;
            break;
        case Audio::Music:
            data->music = value;
            if (engine::AudioSource* const s = music.get()) s->volume = value;
            break;
        case Audio::Theme:
            data->theme = value;
            if (engine::AudioSource* const s = theme.get()) s->volume = value;
            break;
        case Audio::All:
            data->sound = data->music = data->theme = value;
            break;
    }
    // Each call stores the whole record, not just the changed volume.
    SaveData();
}

void AudioMng::Load(engine::content::ContentLibrary& content) {
    if (audioCfg) audioCfg->Load(content);
}

void AudioMng::silent(Audio audio, bool isSilent) {
    // Switches the source's object, so volume and mute stay untouched; Play then skips the channel
    // because its object is inactive.
    for (engine::AudioSource* const source : sourcesOf(audio)) source->gameObject().setActive(!isSilent);
}

void AudioMng::Play(Audio audio, const std::string& clipName, bool isLoop) {
    if (clipName.empty() || !audioCfg) return;
    const std::shared_ptr<const engine::AudioClip> clip = audioCfg->GetClip(clipName);
    if (!clip) return;
    // The repetition's wait starts alongside this first playing, so a clip of 2.5 seconds is
    // played again after about 2.5 seconds.
    if (isLoop) AddLoop(audio, clip->name(), static_cast<float>(clip->lengthSeconds()));
    playOnce(audio, clip, true);
}

void AudioMng::playOnce(Audio audio, const std::shared_ptr<const engine::AudioClip>& clip, bool activeOnly) {
    for (engine::AudioSource* const source : sourcesOf(audio))
        if (!activeOnly || source->gameObject().activeInHierarchy()) source->playOneShot(clip);
}

void AudioMng::changeClip(Audio audio, const std::string& clipName) {
    if (clipName.empty() || !audioCfg) return;
    const std::shared_ptr<const engine::AudioClip> clip = audioCfg->GetClip(clipName);
    if (!clip) return;
    // A silenced channel takes the clip too, and plays it once it is unsilenced.
    for (engine::AudioSource* const source : sourcesOf(audio)) {
        source->clip = clip;
        if (!source->gameObject().activeInHierarchy()) continue;
        source->stop();
        source->play();
    }
}

std::string AudioMng::currentClip(Audio audio) const {
    // All may stand for three different clips, so there is no single name to give.
    if (audio == Audio::All) return {};
    const std::vector<engine::AudioSource*> sources = sourcesOf(audio);
    return !sources.empty() && sources.front()->clip ? sources.front()->clip->name() : std::string();
}

void AudioMng::Stop(Audio audio) {
    for (engine::AudioSource* const source : sourcesOf(audio)) source->stop();
    // Stopping the sources does not touch the routines that are waiting to play a next repetition.
    StopAllLoop(audio);
}

// Answers true when a loop of that name is registered, and AddLoop relies on that sense.
bool AudioMng::IsLoopNull(const std::string& clipName) const {
    if (clipName.empty()) return false;
    for (const LoopClip& loop : clips)
        if (loop.clipName == clipName) return true;
    return false;
}

void AudioMng::AddLoop(Audio audio, const std::string& clipName, float time) {
    if (clipName.empty()) return;
    if (!IsLoopNull(clipName)) {
        const engine::RoutineHandle routine = startRoutine(OnLoopPlay(audio, clipName, time));
        clips.push_back(LoopClip{audio, clipName, routine});
        return;
    }
    // Each registered entry of that name gets the next repetition's routine.
    for (LoopClip& loop : clips)
        if (loop.clipName == clipName) loop.loopCoroutine = startRoutine(OnLoopPlay(audio, clipName, time));
}

// The name is taken by value: the coroutine resumes after its caller has returned, when a
// reference could dangle.
engine::Routine AudioMng::OnLoopPlay(Audio audio, std::string clipName, float time) {
    if (!gameObject().activeInHierarchy() || clipName.empty() || !audioCfg) co_return;
    co_await engine::WaitRealtime(time);
    // Looked up again after the wait, since the catalogue may have been refilled meanwhile; a clip
    // no longer there ends the chain.
    const std::shared_ptr<const engine::AudioClip> clip = audioCfg->GetClip(clipName);
    if (!clip) co_return;
    playOnce(audio, clip, false);
    // With the entry still registered, AddLoop gives it the next routine's handle instead of
    // adding a second entry.
    AddLoop(audio, clip->name(), time);
}

void AudioMng::StopLoop(const std::string& clipName) {
    if (clipName.empty()) return;
    // The handle is kept in the entry, so the routine is stopped before the entry goes; left
    // running, it would register the loop again. Entries without a handle stay.
    std::erase_if(clips, [&](const LoopClip& loop) {
        if (loop.clipName != clipName || !loop.loopCoroutine) return false;
        stopRoutine(loop.loopCoroutine);
        return true;
    });
}

void AudioMng::StopAllLoop(Audio audio) {
    std::erase_if(clips, [&](const LoopClip& loop) {
        if (loop.audio != audio || !loop.loopCoroutine) return false;
        stopRoutine(loop.loopCoroutine);
        return true;
    });
}
