/*
 * Gives a pooled effect back by timer or on a reset, whichever comes first; each enabling restarts
 * the timer.
 */
#include "game/Fx.h"

#include "core/Eventon.h"
#include "engine/scene/GameObject.h"
#include "game/GiveBack.h"

namespace {
using GameStateChannel = Eventon<GameState>;
}

void Fx::OnEnable() {
    if (!gameObject().activeInHierarchy()) return;
    // A countdown left from an earlier use would give the effect back too early in this one.
    if (fxCoroutine) stopRoutine(fxCoroutine);
    if (!isLoop) fxCoroutine = startRoutine(onReturn());
    GameStateChannel::subscribe(GameStateChannel::Delegate::of<&Fx::onGameState>(this));
}

void Fx::OnDisable() { GameStateChannel::unsubscribe(GameStateChannel::Delegate::of<&Fx::onGameState>(this)); }

void Fx::onGameState(GameState state) {
    if (state == GameState::reset) giveBack(transform());
}

engine::Routine Fx::onReturn() {
    co_await engine::Wait(duration);
    giveBack(transform());
}
