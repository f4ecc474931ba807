#include "app/RunStarter.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/GameMng.h"

namespace {
constexpr int kCountDownSteps = 3;
}

void RunStarter::Start() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    manager->startGame();
    startRoutine(countDown());
}

engine::Routine RunStarter::countDown() {
    for (int step = 0; step < kCountDownSteps; ++step) co_await engine::WaitRealtime(1.0);
    Eventon<GameState>::Trigger(GameState::play);
}
