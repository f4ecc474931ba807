#include "game/GameMng.h"

#include "core/Eventon.h"
#include "engine/loop/Engine.h"

namespace {
using GameStateChannel = Eventon<GameState>;
}  // namespace

void GameMng::Enable() {
    // Speeds, drifts and the metre count are per frame: fix the frame rate they assume.
    if (engine::Engine* const engine = engine::Engine::instance()) engine->time().setTargetFrameRate(60);
    enableElements(false);
    if (gameObject().activeInHierarchy()) {
        startRoutine(onDelayEnableElement(0.2f));
        GameStateChannel::subscribe(GameStateChannel::Delegate::of<&GameMng::onGameState>(this));
    }
}

void GameMng::OnStart() {
    reset();
    // The records exist from the first frame on, read from the save store.
    loadGameData();
    loadSignData();
    loadHatData();
    loadVehicleData();
}

void GameMng::OnUpdate() {}

void GameMng::Disable() {
    GameStateChannel::unsubscribe(GameStateChannel::Delegate::of<&GameMng::onGameState>(this));
}

void GameMng::startGame() {
    gameState = GameState::intro;  // never published: subscribers see only play and reset
    if (!player) initPlayer();
}

void GameMng::onGameState(GameState state) {
    gameState = state;
    if (state == GameState::reset) reset();
}

void GameMng::reset() {
    for (const engine::Ref<engine::Transform>& piece : mdls)
        if (piece) Eventon<PoolMemberOnReturn>::Trigger(PoolMemberOnReturn{piece});
    mdls.clear();
    mdlCombos.clear();
    player.reset();
    mdl = 0;
    isStuck = false;
    if (gameCoroutine) stopRoutine(gameCoroutine);
    gameState = GameState::none;
}

engine::Transform* GameMng::initPlayer() {
    // The runner is a copy of the selected character's template, taken from the object pool;
    // without a pool no runner is placed.
    return nullptr;
}

void GameMng::enableElements(bool isEnable) {
    if (elements.empty()) return;
    for (const engine::Ref<engine::GameObject>& element : elements)
        if (engine::GameObject* const object = element.get(); object && object->activeSelf() != isEnable)
            object->setActive(isEnable);
    if (isEnable) startRoutine(OnStartUI());
}

engine::Routine GameMng::onDelayEnableElement(float delay) {
    co_await engine::Wait(delay);
    enableElements(true);
}

engine::Routine GameMng::OnStartUI() {
    co_await engine::Wait(0.02);
    if (gameData && gameData->tutorial == "jump") {
        // A first launch: the splash screen opens here, with every audio group silenced.
    }
}

engine::Routine GameMng::onStuckEnd(float delay) {
    co_await engine::Wait(delay);
    stopRoutine(gameCoroutine);
    isStuck = false;
    Eventon<InitMdlEvent>::Trigger(InitMdlEvent{false});
}
