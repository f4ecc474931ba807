/*
 * Holds the run while the dialog is enabled, from OnEnable to OnDisable, which also put the
 * button's listener on and take it off. Outside a replay the button resets the game state, starts
 * the game again and closes the dialog.
 */
#include "ui/UIEnd.h"

#include <string>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "core/States.h"
#include "engine/core/Random.h"
#include "game/GameMng.h"
#include "services/AudioMng.h"
#include "ui/RunScreensUi.h"

void UIEnd::OnEnable() {
    holdRun(Freeze::end, true);
    // A replay's end screen is looked at, not left: the app takes the player back after it.
    introBinding.bind(btnIntro.get(), [this] {
        if (!replayPlaying()) restartGame();
    });
    display();
    if (GameMng* const manager = Singleton<GameMng>::Ins()) manager->collect("coin", 0, true);
}

void UIEnd::OnDisable() {
    introBinding.unbind();
    holdRun(Freeze::end, false);
}

void UIEnd::display() {
    engine::ui::Text* const title = txtTitle.get();
    if (!title) return;
    // The number is used as an index, so it must stay within 0 to 9 for the ten titles.
    const int drawn = engine::Random::range(0, static_cast<int>(kTitles.size()), engine::Random::Stream::aside);
    title->setText(std::string(kTitles[static_cast<std::size_t>(drawn)]));
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "baby_crying", false);
}

void UIEnd::showSent(const std::string& line) {
    engine::ui::Text* const sent = txtSent.get();
    if (sent && sent->text() != line) sent->setText(line);
}

void UIEnd::restartGame() {
    Eventon<GameState>::Trigger(GameState::reset);
    if (GameMng* const manager = Singleton<GameMng>::Ins()) manager->startGame();
    // Close() comes last because it may destroy this dialog; disabling it then releases the hold.
    Close();
}
