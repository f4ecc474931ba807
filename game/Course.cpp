#include "game/Course.h"

#include "core/Singleton.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "game/Cfg.h"
#include "game/GiveBack.h"
#include "game/MdlCfg.h"
#include "services/AudioMng.h"
#include "services/Pool.h"

namespace {

/// The runner comes this close to the newest piece's pivot before the next one is laid.
constexpr float kGrowAhead = 5.0f;

/// The combo's tune on the theme channel: the beach's for combo 0, the street's for combo 1;
/// a later combo keeps the tune playing, and with none yet (the first run after a launch) the
/// run still gets one: combo 0's.
void playTuneOf(int combo) {
    AudioMng* const audio = Singleton<AudioMng>::Ins();
    if (!audio) return;
    if (combo == 0) audio->changeClip(Audio::Theme, "beach_theme");
    if (combo == 1) audio->changeClip(Audio::Theme, "street_theme");
    if (combo >= 2 && audio->currentClip(Audio::Theme).empty()) audio->changeClip(Audio::Theme, "beach_theme");
}

}  // namespace

void Course::giveBackPieces() {
    for (const engine::Ref<engine::Transform>& piece : mdls_)
        if (engine::Transform* const transform = piece.get()) giveBack(*transform);
    mdls_.clear();
}

void Course::clear() {
    giveBackPieces();
    mdlCombos_.clear();
    mdl_ = 0;
}

bool Course::lay(const MdlCfg* combos, bool tutorial) {
    // The old course's pictures (and theme's) go before the new one's are made.
    engine::SpriteLibrary::shared().sceneChanges();
    giveBackPieces();
    if (engine::Transform* const old = theme_.get()) {
        giveBack(*old);
        theme_.reset();
    }
    mdl_ = 0;
    if (!combos) return false;

    combo_ = engine::Random::range(0, combos->getCombos());
    if (tutorial) combo_ = 0;
    playTuneOf(combo_);
    mdlCombos_ = combos->getMdls(combo_);

    const std::optional<std::string> themeName = combos->getTheme(combo_);
    if (!themeName || themeName->empty()) return false;
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool) return false;
    if (engine::GameObject* const background = pool->GetMember({0.0f, 0.0f, 0.0f}, *themeName, true))
        theme_ = &background->transform();
    if (mdlCombos_.empty()) return false;

    // A slot whose piece the pool does not give stays empty; the same name goes to the next slot.
    std::size_t name = 0;
    for (int slot = 0; slot < Cfg::maxMdl && name < mdlCombos_.size(); ++slot) {
        const engine::Vec3 at{Cfg::mdlDistance.x * static_cast<float>(slot), 0.0f, 0.0f};
        if (engine::GameObject* const piece = pool->GetMember(at, mdlCombos_[name], true)) {
            mdls_.emplace_back(piece->transform());
            ++name;
        }
    }
    return true;
}

Course::Growth Course::grow(float runnerX) {
    // Runs every frame and mostly finds the runner still far from the end: the cheap checks
    // first, the pool only once a piece is due.
    if (mdls_.size() < static_cast<std::size_t>(Cfg::maxMdl)) return Growth::waiting;
    const engine::Transform* const fourth = mdls_[3].get();
    const engine::Transform* const newest = mdls_.back().get();
    if (!fourth || !newest) return Growth::waiting;
    if (runnerX < fourth->position().x - kGrowAhead) return Growth::waiting;
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool) return Growth::waiting;
    if (mdl_ >= static_cast<int>(mdlCombos_.size())) return Growth::usedUp;

    const float lastX = newest->position().x;
    engine::GameObject* const piece =
        pool->GetMember({lastX + Cfg::mdlDistance.x, 0.0f, 0.0f}, mdlCombos_[static_cast<std::size_t>(mdl_)], true);
    if (!piece) return Growth::waiting;
    if (engine::Transform* const oldest = mdls_.front().get()) giveBack(*oldest);
    mdls_.erase(mdls_.begin());
    mdls_.emplace_back(piece->transform());
    ++mdl_;
    return Growth::grown;
}
