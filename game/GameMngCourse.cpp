// The course: laying a new one, growing it ahead of the runner, and the stuck pause when its
// combo is used up.

#include "game/GameMng.h"
#include "game/Player.h"

void GameMng::genMdlCombos() {
    // Until the tutorial is done every run takes the tutorial course.
    const bool tutorial = records_.gameData && records_.gameData->tutorial != "done";
    if (course_.lay(cfg.mdlCfg.get(), tutorial)) gameCoroutine = startRoutine(onStuckEnd(0.2f));
}

void GameMng::initMdl() {
    if (run_.isStuck || run_.state != GameState::play) return;
    const Player* const runner = player.get();
    if (!runner) return;
    if (course_.grow(runner->transform().position().x) != Course::Growth::usedUp) return;
    // The combo is used up: a pause while a new course is laid from the start.
    run_.isStuck = true;
    if (screens) screens->enableCloud(true);
    stopRoutine(gameCoroutine);
    gameCoroutine = startRoutine(onGenMdlCombos(1.0f));
}
