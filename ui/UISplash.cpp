#include "ui/UISplash.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"
#include "services/AudioMng.h"

void UISplash::OnEnable() {
    if (engine::ui::Button* const next = btnNext.get()) next->gameObject().setActive(false);
    nextBinding.bind(btnNext.get(), [this] { onNextPressed(); });
    // The player starts the clip by itself; the splash only needs its length.
    if (const engine::ui::VideoPlayer* const video = videoPlayer.get())
        startRoutine(onNext(static_cast<float>(video->lengthSeconds())));
}

void UISplash::OnDisable() { nextBinding.unbind(); }

engine::Routine UISplash::onNext(float delay) {
    if (!gameObject().activeInHierarchy()) co_return;
    co_await engine::Wait(delay);
    if (engine::ui::Button* const next = btnNext.get()) next->gameObject().setActive(true);
}

void UISplash::onNextPressed() {
    // The start-up routine silenced every channel before the splash opened; the theme stays
    // silent until the intro's start button.
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) {
        audio->silent(Audio::Sound, false);
        audio->silent(Audio::Music, false);
    }
    if (GameMng* const game = Singleton<GameMng>::Ins()) game->startGame();
    Close();
}
