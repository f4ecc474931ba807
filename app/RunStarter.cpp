#include "app/RunStarter.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "game/GameMng.h"
#include "ui/UIPlay.h"

namespace {
constexpr int kCountDownSteps = 3;
}

void RunStarter::Start() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (manager && manager->getGameState() == GameState::none) manager->startGame();
}

// A restart from the end or pause screen calls startGame, which leaves the run in the intro state.
void RunStarter::Update() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (counting_ || !manager || manager->getGameState() != GameState::intro) return;
    counting_ = true;
    startRoutine(countDown());
}

engine::Routine RunStarter::countDown() {
    for (int step = 0; step < kCountDownSteps; ++step) co_await engine::WaitRealtime(1.0);
    counting_ = false;
    UIPlay::show();
    Eventon<GameState>::Trigger(GameState::play);
}
