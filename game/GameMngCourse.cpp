// The course: laying a new one from a combo, and growing it one piece ahead of the runner.

#include "core/Singleton.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteLibrary.h"
#include "game/GameMng.h"
#include "game/GiveBack.h"
#include "game/MdlCfg.h"
#include "game/Player.h"
#include "services/AudioMng.h"
#include "services/Pool.h"

namespace {
/// The runner comes this close to the newest piece's pivot before the next one is laid.
constexpr float kGrowAhead = 5.0f;
}  // namespace

void GameMng::genMdlCombos() {
    // The old course's pictures (and theme's) go before the new one's are made.
    engine::SpriteLibrary::shared().sceneChanges();
    for (const engine::Ref<engine::Transform>& piece : mdls)
        if (engine::Transform* const transform = piece.get()) giveBack(*transform);
    mdls.clear();
    if (engine::Transform* const old = theme.get()) {
        giveBack(*old);
        theme.reset();
    }
    mdl = 0;
    if (!cfg.mdlCfg) return;
    const MdlCfg& combos = *cfg.mdlCfg;

    combo = engine::Random::range(0, combos.getCombos());
    // Until the tutorial is done every run takes the tutorial course.
    if (gameData && gameData->tutorial != "done") combo = 0;
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) {
        if (combo == 0) audio->changeClip(Audio::Theme, "beach_theme");
        if (combo == 1) audio->changeClip(Audio::Theme, "street_theme");
        // A later combo keeps the tune playing; with none yet (the first run after a launch)
        // the run still gets one: combo 0's.
        if (combo >= 2 && audio->currentClip(Audio::Theme).empty()) audio->changeClip(Audio::Theme, "beach_theme");
    }
    mdlCombos = combos.getMdls(combo);

    const std::optional<std::string> themeName = combos.getTheme(combo);
    if (!themeName || themeName->empty()) return;
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool) return;
    if (engine::GameObject* const background = pool->GetMember({0.0f, 0.0f, 0.0f}, *themeName, true))
        theme = &background->transform();
    if (mdlCombos.empty()) return;

    // A slot whose piece the pool does not give stays empty; the same name goes to the next slot.
    std::size_t name = 0;
    for (int slot = 0; slot < Cfg::maxMdl && name < mdlCombos.size(); ++slot) {
        const engine::Vec3 at{Cfg::mdlDistance.x * static_cast<float>(slot), 0.0f, 0.0f};
        if (engine::GameObject* const piece = pool->GetMember(at, mdlCombos[name], true)) {
            mdls.emplace_back(piece->transform());
            ++name;
        }
    }
    gameCoroutine = startRoutine(onStuckEnd(0.2f));
}

void GameMng::initMdl() {
    // Runs every frame and mostly finds the runner still far from the end: the cheap
    // checks first, the pool only once a piece is due.
    if (isStuck || gameState != GameState::play) return;
    const Player* const runner = player.get();
    if (!runner) return;
    if (mdls.size() < static_cast<std::size_t>(Cfg::maxMdl)) return;
    const engine::Transform* const fourth = mdls[3].get();
    const engine::Transform* const newest = mdls.back().get();
    if (!fourth || !newest) return;
    if (runner->transform().position().x < fourth->position().x - kGrowAhead) return;
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool) return;
    const float lastX = newest->position().x;

    if (mdl >= static_cast<int>(mdlCombos.size())) {
        // The combo is used up: a pause while a new course is laid from the start.
        isStuck = true;
        if (screens) screens->enableCloud(true);
        stopRoutine(gameCoroutine);
        gameCoroutine = startRoutine(onGenMdlCombos(1.0f));
        return;
    }
    engine::GameObject* const piece =
        pool->GetMember({lastX + Cfg::mdlDistance.x, 0.0f, 0.0f}, mdlCombos[static_cast<std::size_t>(mdl)], true);
    if (!piece) return;
    if (engine::Transform* const oldest = mdls.front().get()) giveBack(*oldest);
    mdls.erase(mdls.begin());
    mdls.emplace_back(piece->transform());
    ++mdl;
}
