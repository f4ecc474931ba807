// The replay of every run: its start, the player's inputs by step and its outcome; and a
// playback's start from a replay instead of the data folder.

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"
#include "game/Meter.h"
#include "game/Player.h"

namespace {

/// The step in progress; between two steps, the next one (nothing of it has run yet).
long currentStep() {
    const engine::Engine* const engine = engine::Engine::instance();
    if (!engine) return 0;
    return engine->time().frameCount() + (engine->stage() == engine::StepStage::between ? 1 : 0);
}

/// Before the physics of its step (a click, taken with the input) or after it.
protocol::ReplayStage currentStage() {
    const engine::Engine* const engine = engine::Engine::instance();
    const engine::StepStage stage = engine ? engine->stage() : engine::StepStage::between;
    return stage == engine::StepStage::input || stage == engine::StepStage::between ? protocol::ReplayStage::beforePhysics
                                                                                    : protocol::ReplayStage::afterPhysics;
}

}  // namespace

void GameMng::beginRecording() {
    if (replays_.recorder.recording()) endRun();
    deathStep_.reset();
    const engine::RandomState random = engine::Random::state();
    protocol::ReplayStart start;
    start.randomSeed = random.seed;
    start.randomDraws = random.draws;
    start.stage = currentStage();
    start.character = getUsingPlayer();
    start.hat = getUsingHat();
    start.tutorial = getTutorial().value_or("");
    start.combo = cfg.onlyCombo;
    start.startSpeed = cfg.startSpeed;
    start.reducedMotion = display_.reduceMotion();
    replays_.recorder.startRecording(currentStep(), start);
    // A store that keeps nothing on a disk (a playback's) keeps no replays either.
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!replays_.shelf() && store && !store->inMemory() && !playback) replays_.keepOn(ReplayShelf(store->folder()));
}

void GameMng::notePlayStart() {
    protocol::ReplayStart* const start = replays_.recorder.start();
    if (!start) return;
    // The intro's shop may have changed them since the run was laid.
    start->character = getUsingPlayer();
    start->hat = getUsingHat();
    recordInput(protocol::ReplayInput::play);
}

void GameMng::recordInput(protocol::ReplayInput input) { replays_.recorder.note(input, currentStage(), currentStep()); }

protocol::ReplayOutcome GameMng::runOutcome() const {
    protocol::ReplayOutcome outcome;
    const Player* const runner = player.get();
    outcome.meter = deathStep_ ? score_.meter() : (runner ? roundMeter(runner->getMeter()) : 0);
    outcome.coins = score_.coins();
    outcome.gems = score_.gems();
    outcome.deaths = deathStep_ ? 1 : 0;
    outcome.deathStep = deathStep_ ? static_cast<std::int32_t>(*deathStep_) : -1;
    outcome.endStep = deathStep_ ? *deathStep_ : replays_.recorder.runStep(currentStep());
    outcome.endStage = deathStep_ ? deathStage_ : currentStage();
    return outcome;
}

void GameMng::endRun() {
    if (!replays_.recorder.recording()) return;
    replays_.finish(runOutcome(), false);
}

void GameMng::runnerDied() {
    if (!replays_.recorder.recording() || deathStep_) return;
    deathStep_ = replays_.recorder.runStep(currentStep());
    deathStage_ = currentStage();
    replays_.finish(runOutcome(), score_.isNewBest());
}

void GameMng::applyPlaybackRecords(const protocol::ReplayStart& start) {
    // No flag: neither the splash nor the UI manager starts a run; startReplay does.
    if (records_.gameData) {
        GameData& game = *records_.gameData;
        game.tutorial.clear();
        if (std::find(game.players.begin(), game.players.end(), start.character) == game.players.end())
            game.players.push_back(start.character);
        game.player = start.character;
    }
    if (records_.hatData) {
        EquiptData& hats = *records_.hatData;
        if (std::find(hats.equips.begin(), hats.equips.end(), start.hat) == hats.equips.end())
            hats.equips.push_back(start.hat);
        hats.equip = start.hat;
    }
    if (!records_.vehicleData) records_.vehicleData.emplace();
    records_.vehicleData->items.reset();
    if (start.vehicle >= 0 && start.vehicle < 1024) {
        records_.vehicleData->items.emplace(static_cast<std::size_t>(start.vehicle) + 1, 0);
        records_.vehicleData->items->back() = 1;
    }
    display_.setReduceMotion(start.reducedMotion);
}

void GameMng::startReplay() {
    if (!playback) return;
    if (records_.gameData) records_.gameData->tutorial = playback->tutorial;
    engine::Random::restore(engine::RandomState{playback->randomSeed, playback->randomDraws});
    startGame();
}
