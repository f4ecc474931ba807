/*
 * Checks AudioMng, which plays clips by name on three channels, repeats loops, silences channels
 * and keeps their volumes. The fixture writes two short sounds to a temporary folder, loads them,
 * connects three audio sources and only then activates the manager. Volume tests install a
 * settings store for their own duration. Loop tests step the engine by a manual clock, while the
 * tune tests wait in real time.
 */
#include "services/AudioMng.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../engine/AudioTestSupport.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Clock.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"

namespace {

// Member order matters: the engine is given the clock's address, and the manager refers to an
// object in the engine's scene. Destruction runs the other way round.
struct AudioMngFixture : ::testing::Test {
    engine::AudioDevice device{engine::test::headlessAudio()};
    engine::test::TempDir dir;
    engine::ManualClock clock;
    engine::Engine engine{engine::EngineOptions{engine::Pacing::Fast, &clock}};
    // The object is created inactive so that the manager does not start before its clips and
    // channels are set; the constructor activates it last.
    engine::GameObject& managerObject = engine.scene().createObject("audio", nullptr, false);
    AudioMng& manager = managerObject.addComponent<AudioMng>();
    std::unique_ptr<engine::content::ContentLibrary> library;

    AudioMngFixture() {
        std::filesystem::create_directories(dir.path() / "sounds");
        // The lengths matter to later tests: the loop test counts frames against 0.25 s, and the
        // tune test waits past 1 s.
        engine::test::writeSineWav(dir.path() / "sounds" / "click.wav", 0.25);
        engine::test::writeSineWav(dir.path() / "sounds" / "beach_theme.wav", 1.0);
        library = std::make_unique<engine::content::ContentLibrary>(dir.path());
        engine::content::addEngineContent(*library);
        manager.audioCfg = std::make_shared<AudioCfg>();
        // This flag asks for the folder to be loaded, and Load clears it again.
        manager.audioCfg->isLoad = true;
        manager.audioCfg->path = "sounds";
        manager.Load(*library);
        manager.sound = channel("sound");
        manager.music = channel("music");
        manager.theme = channel("theme");
        managerObject.setActive(true);
    }

    // Each channel sits on a child object of its own, so it can be switched off without touching
    // the manager or the other channels.
    engine::AudioSource& channel(const char* name) {
        return engine.scene().createObject(name, &managerObject.transform()).addComponent<engine::AudioSource>();
    }
    int voices() const { return manager.sound->voiceCount() + manager.music->voiceCount() + manager.theme->voiceCount(); }
    // The clock moves before each step, so every frame sees exactly the given time pass.
    void frames(int n, double realSecondsEach) {
        for (int i = 0; i < n; ++i) {
            clock.advance(realSecondsEach);
            engine.step();
        }
    }
};

TEST_F(AudioMngFixture, LoadsTheFolderAndPlaysByNameOnOneOrAllChannels) {
    ASSERT_EQ(manager.audioCfg->clips.size(), 2u);
    EXPECT_FALSE(manager.audioCfg->isLoad);
    manager.Play(Audio::Sound, "no_such_clip", false);
    // Neither an unknown nor an empty name may start a voice, and neither is an error.
    manager.Play(Audio::Sound, "", false);
    EXPECT_EQ(voices(), 0);

    manager.Play(Audio::All, "click", false);
    EXPECT_EQ(manager.sound->voiceCount(), 1);
    EXPECT_EQ(manager.music->voiceCount(), 1);
    EXPECT_EQ(manager.theme->voiceCount(), 1);
}

TEST_F(AudioMngFixture, SilencingIsTheSourceObjectsActivation) {
    manager.silent(Audio::Music, true);
    EXPECT_FALSE(manager.music->gameObject().activeSelf());
    manager.Play(Audio::Music, "click", false);
    EXPECT_EQ(manager.music->voiceCount(), 0) << "a silenced channel plays nothing";

    manager.silent(Audio::Music, false);
    EXPECT_TRUE(manager.music->gameObject().activeSelf());
    manager.changeClip(Audio::Music, "beach_theme");
    // On an open channel changeClip starts the clip by itself; no Play call is needed.
    EXPECT_TRUE(manager.music->isPlaying());
    EXPECT_EQ(manager.music->clip->name(), "beach_theme");

    manager.silent(Audio::All, true);
    for (const auto* s : {manager.sound.get(), manager.music.get(), manager.theme.get()})
        EXPECT_FALSE(s->gameObject().activeSelf());
}

// The intro silences the theme while the course picks its tune; the start unsilences it.
TEST_F(AudioMngFixture, ATuneChosenWhileSilencedPlaysLoopingOnceUnsilenced) {
    manager.silent(Audio::Theme, true);
    // The clip is stored although nothing can play yet, and unsilencing picks it up from there.
    manager.changeClip(Audio::Theme, "beach_theme");
    EXPECT_FALSE(manager.theme->isPlaying());
    EXPECT_EQ(manager.currentClip(Audio::Theme), "beach_theme") << "the silenced channel keeps the tune";

    manager.silent(Audio::Theme, false);
    EXPECT_TRUE(manager.theme->isPlaying()) << "unsilencing starts the tune";
    // Past the clip's one second the tune is still playing: it loops.
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    // 1.4 s of real time have passed, more than one run of the clip, so a single play would have
    // ended by now.
    EXPECT_TRUE(manager.theme->isPlaying());

    // A rebuild's changeClip on the open channel starts it again, looping too.
    manager.changeClip(Audio::Theme, "beach_theme");
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    EXPECT_TRUE(manager.theme->isPlaying());
    // No tune was chosen for this channel, so its name is empty.
    EXPECT_EQ(manager.currentClip(Audio::Sound), "");
}

TEST_F(AudioMngFixture, VolumesPerChannelAndForAll) {
    EXPECT_FLOAT_EQ(manager.GetData().sound, 1.0f) << "fresh records are at full volume";
    manager.setValue(Audio::Sound, 0.5f);
    // For a single channel the value goes both to the source and to the stored record.
    EXPECT_FLOAT_EQ(manager.sound->volume, 0.5f);
    EXPECT_FLOAT_EQ(manager.GetData().sound, 0.5f);

    manager.setValue(Audio::All, 0.2f);
    EXPECT_FLOAT_EQ(manager.GetData().music, 0.2f);
    EXPECT_FLOAT_EQ(manager.GetData().theme, 0.2f);
    EXPECT_FLOAT_EQ(manager.music->volume, 1.0f) << "All stores the value without touching the sources";
    // With no store installed, resetData still copies the values in memory to the sources, and the
    // music goes from 1.0 to 0.2.
    manager.resetData();
    EXPECT_FLOAT_EQ(manager.music->volume, 0.2f);
}

TEST_F(AudioMngFixture, VolumesSurviveARestartAndResetRemovesThem) {
    const auto store = engine::SettingsStore::open(dir.path() / "data");
    ASSERT_TRUE(store);
    // The installed store is a raw pointer shared by the whole program, while the store belongs to
    // this test. It must be uninstalled before the test ends, or later code would use a dead
    // object.
    engine::SettingsStore::install(store.get());
    manager.setValue(Audio::Sound, 0.5f);
    // Switching the object off and on makes the manager read its record again without building a
    // new one.
    managerObject.setActive(false);
    managerObject.setActive(true);  // a restart reads the stored record again
    EXPECT_FLOAT_EQ(manager.GetData().sound, 0.5f);
    // Only the sound volume was set, so the others must come back at full volume.
    EXPECT_FLOAT_EQ(manager.GetData().music, 1.0f);
    EXPECT_FLOAT_EQ(manager.sound->volume, 0.5f) << "the stored volume is heard, not full volume";
    EXPECT_FLOAT_EQ(manager.music->volume, 1.0f);

    manager.resetData();
    // The saved record is removed while the volumes in memory stay, so what is heard does not
    // change until the next start.
    EXPECT_FALSE(store->has(AudioMng::kSaveKey));
    EXPECT_FLOAT_EQ(manager.sound->volume, 0.5f) << "the volumes in memory are applied again";
    engine::SettingsStore::install(nullptr);
}

TEST_F(AudioMngFixture, AFreshStartPlaysAtTheStoredVolumes) {
    const auto store = engine::SettingsStore::open(dir.path() / "data");
    ASSERT_TRUE(store);
    engine::SettingsStore::install(store.get());
    manager.setValue(Audio::Sound, 0.25f);
    // A stored zero must stay apart from a missing value, which would come back as 1.0.
    manager.setValue(Audio::Music, 0.0f);
    manager.setValue(Audio::Theme, 0.75f);

    // A second start: a new manager with new sources over the same store.
    engine::GameObject& object = engine.scene().createObject("audio2", nullptr, false);
    AudioMng& started = object.addComponent<AudioMng>();
    started.sound = engine.scene().createObject("s", &object.transform()).addComponent<engine::AudioSource>();
    started.music = engine.scene().createObject("m", &object.transform()).addComponent<engine::AudioSource>();
    started.theme = engine.scene().createObject("t", &object.transform()).addComponent<engine::AudioSource>();
    object.setActive(true);
    EXPECT_FLOAT_EQ(started.sound->volume, 0.25f);
    EXPECT_FLOAT_EQ(started.music->volume, 0.0f);
    EXPECT_FLOAT_EQ(started.theme->volume, 0.75f);
    engine::SettingsStore::install(nullptr);
}

TEST_F(AudioMngFixture, LoopsRepeatOnRealTimeUntilStopped) {
    // At a time scale of 0 scaled time stands still, so a loop that waited on it would not repeat.
    engine.time().setTimeScale(0.0f);  // loops run on real time
    manager.Play(Audio::Sound, "click", true);
    ASSERT_EQ(manager.loops().size(), 1u);
    // Each repetition schedules a new routine, so a changed handle is the sign that the clip was
    // played again.
    const engine::RoutineHandle first = manager.loops()[0].loopCoroutine;
    EXPECT_TRUE(manager.isRoutineRunning(first));

    frames(4, 0.05);  // 0.2 s: not yet a clip length
    EXPECT_EQ(manager.loops()[0].loopCoroutine, first);
    // Six frames of 0.05 s make 0.3 s, which is past the clip's 0.25 s.
    frames(2, 0.05);  // past 0.25 s: the next repetition played and scheduled the one after
    const engine::RoutineHandle second = manager.loops()[0].loopCoroutine;
    EXPECT_NE(second, first);
    EXPECT_TRUE(manager.isRoutineRunning(second));
    // Another 0.3 s is again longer than the clip, so one more repetition must have come.
    frames(6, 0.05);
    EXPECT_NE(manager.loops()[0].loopCoroutine, second);

    // The handle is read just before stopping, as the earlier ones belong to repetitions that are
    // over.
    const engine::RoutineHandle last = manager.loops()[0].loopCoroutine;
    manager.StopLoop("click");
    EXPECT_TRUE(manager.loops().empty());
    // Removing the entry is not enough: the scheduled routine must end too, or the clip would play
    // once more.
    EXPECT_FALSE(manager.isRoutineRunning(last));
}

TEST_F(AudioMngFixture, StopEndsTheChannelsLoopsOnly) {
    manager.Play(Audio::Sound, "click", true);
    manager.Play(Audio::Music, "beach_theme", true);
    // The sound channel loses its voice and its loop entry, while the loop on the music channel
    // stays listed.
    manager.Stop(Audio::Sound);
    ASSERT_EQ(manager.loops().size(), 1u);
    EXPECT_EQ(manager.loops()[0].audio, Audio::Music);
    EXPECT_EQ(manager.sound->voiceCount(), 0);
}

}  // namespace
