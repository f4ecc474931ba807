#include "game/GameMng.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GiveBack.h"
#include "game/Player.h"
#include "game/PlayerCfg.h"
#include "meta/model/QuestMng.h"
#include "services/AudioMng.h"
#include "services/Pool.h"

namespace {
static_assert(Cfg::audioData == AudioMng::kSaveKey, "one key for the audio record");
static_assert(Cfg::questData == QuestMng::kSaveKey, "one key for the quest record");
static_assert(Cfg::questUpload == QuestMng::kUploadKey, "one key for the undelivered quest counts");
using GameStateChannel = Eventon<GameState>;
}  // namespace

void GameMng::Enable() {
    // Speeds, drifts and the metre count are per step: 60 steps a second, whatever the display.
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
    records_.load();
    display_.load();
    if (playback) applyPlaybackRecords(*playback);
}

void GameMng::OnUpdate() {
    initMdl();
    keepProgress();
}

void GameMng::Disable() {
    GameStateChannel::unsubscribe(GameStateChannel::Delegate::of<&GameMng::onGameState>(this));
}

void GameMng::startGame() {
    // The intro's count-down publishes play.
    if (screens) screens->showIntro();
    run_.state = GameState::intro;  // never published: subscribers see only play and reset
    score_.start();
    // A run depends on nothing that came before it in the process: its replay starts it anew too.
    if (engine::PhysicsWorld* const physics = engine::PhysicsWorld::current()) physics->startAfresh();
    beginRecording();
    genMdlCombos();
    if (!player) initPlayer();
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool) return;
    // The chaser places itself behind the runner when it hears where it is.
    if (engine::GameObject* const chaser = pool->GetMember(transform().position(), "mr_deadline", true))
        Eventon<SetPositionEvent>::Trigger(
            SetPositionEvent{engine::Ref<engine::Transform>(chaser->transform()), engine::Vec3{0.0f, 0.0f, 0.0f}});
}

void GameMng::onGameState(GameState state) {
    run_.state = state;
    if (state == GameState::reset) endRun();
    if (state == GameState::reset) endRide();
    if (state == GameState::reset) reset();
    if (state == GameState::play) notePlayStart();
    if (state == GameState::play) rideVehicle();
}

void GameMng::reset() {
    course_.clear();
    player.reset();
    run_.isStuck = false;
    if (gameCoroutine) stopRoutine(gameCoroutine);
    run_.state = GameState::none;
}

engine::Transform* GameMng::initPlayer() {
    if (Player* const current = player.get()) giveBack(current->transform());
    Pool* const pool = Singleton<Pool>::Ins();
    if (!cfg.playerCfg || !pool) return nullptr;
    const int selected = getUsingPlayer();
    const std::string name = cfg.playerCfg->getPlayerBase(selected).pTemplate;
    const engine::Vec3 at = transform().position();
    engine::GameObject* const copy = pool->GetMember(at, name, true);
    if (!copy) return nullptr;
    const engine::Vec3 start{at.x - 2.0f, at.y, copy->transform().position().z};
    Eventon<SetPositionEvent>::Trigger(SetPositionEvent{engine::Ref<engine::Transform>(copy->transform()), start});
    player = copy->getComponent<Player>();
    return &copy->transform();
}

void GameMng::enableElements(bool isEnable) {
    // With no elements OnStartUI() is not started either, so the splash is not shown.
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
    // A playback's run is started by its driver, never by the splash.
    if (getTutorial() == "jump" && !playback) {
        // A first launch: the splash, silent until it is left.
        if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->silent(Audio::All, true);
        if (screens) screens->showSplash();
    }
}

// Used when the combo runs out: 1.0 s of waiting here, then 0.2 s in onStuckEnd(), make a pause of
// about 1.2 s.
engine::Routine GameMng::onGenMdlCombos(float delay) {
    co_await engine::Wait(delay);
    stopRoutine(gameCoroutine);
    // genMdlCombos() stores a new handle when it lays a course, so an unchanged one means it
    // returned early.
    const engine::RoutineHandle rebuild = gameCoroutine;
    genMdlCombos();
    Eventon<InitMdlEvent>::Trigger(InitMdlEvent{true});
    // A rebuild that laid no course still ends the pause, so that a run never freezes.
    if (gameCoroutine == rebuild) gameCoroutine = startRoutine(onStuckEnd(0.2f));
}

engine::Routine GameMng::onStuckEnd(float delay) {
    co_await engine::Wait(delay);
    stopRoutine(gameCoroutine);
    run_.isStuck = false;
    Eventon<InitMdlEvent>::Trigger(InitMdlEvent{false});
    if (screens) screens->enableCloud(false);
}
