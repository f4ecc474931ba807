/*
 * Gathers the summary's counts in two ways: game events bump some counters directly, while
 * LateUpdate finds the others by comparing the current state with the last frame's. Live pool
 * copies are recounted each LateUpdate and also when a copy is being given back, so a peak reached
 * in mid-frame is still seen. Both paths go through countAlive, which does nothing while the
 * scene's activity version stands still.
 */
#include "app/RunStats.h"

#include <algorithm>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"
#include "game/Player.h"
#include "services/Pool.h"
#include "services/PoolMember.h"
#include "ui/UIEnd.h"

void RunStats::OnEnable() {
    Eventon<GameState>::subscribe(Eventon<GameState>::Delegate::of<&RunStats::onGameState>(this));
    Eventon<InitMdlEvent>::subscribe(Eventon<InitMdlEvent>::Delegate::of<&RunStats::onInitMdl>(this));
    Eventon<ItemEvent::Magnet>::subscribe(Eventon<ItemEvent::Magnet>::Delegate::of<&RunStats::onMagnet>(this));
    Eventon<PoolMemberOnReturn>::subscribe(Eventon<PoolMemberOnReturn>::Delegate::of<&RunStats::onReturn>(this));
}

void RunStats::OnDisable() {
    Eventon<GameState>::unsubscribe(Eventon<GameState>::Delegate::of<&RunStats::onGameState>(this));
    Eventon<InitMdlEvent>::unsubscribe(Eventon<InitMdlEvent>::Delegate::of<&RunStats::onInitMdl>(this));
    Eventon<ItemEvent::Magnet>::unsubscribe(Eventon<ItemEvent::Magnet>::Delegate::of<&RunStats::onMagnet>(this));
    Eventon<PoolMemberOnReturn>::unsubscribe(Eventon<PoolMemberOnReturn>::Delegate::of<&RunStats::onReturn>(this));
}

void RunStats::onGameState(GameState state) {
    if (state == GameState::play) ++runs;
}

void RunStats::onInitMdl(InitMdlEvent event) {
    if (event.isInit) ++rebuilds;
}

void RunStats::onMagnet(ItemEvent::Magnet event) {
    if (event.isMagnet) ++magnets;
}

// Heard before the copy's own handler puts it away: it still counts as alive here.
void RunStats::onReturn(PoolMemberOnReturn) { countAlive(); }

void RunStats::LateUpdate() {
    countAlive();
    const GameMng* const manager = Singleton<GameMng>::Ins();
    const Player* const runner = manager ? manager->getPlayer() : nullptr;
    const bool rush = runner && runner->IsRush();
    const bool die = runner && runner->IsDie();
    // Counts the change from false to true, so a rush lasting 200 frames adds one. With no runner
    // the flags read false, ready for the next one.
    if (rush && !wasRush_) ++rushes;
    if (die && !wasDie_) ++deaths;
    const bool end = UIEnd::Instance() != nullptr;
    if (end && !wasEnd_) ++endScreens;
    wasEnd_ = end;
    wasRush_ = rush;
    wasDie_ = die;
    if (runner) lastMeter = runner->getMeter();
    if (manager && manager->getCombo() >= 0 && manager->getCombo() != lastCombo_) {
        lastCombo_ = manager->getCombo();
        combosSeen.insert(lastCombo_);
    }
}

void RunStats::countAlive() {
    engine::Engine* const engine = engine::Engine::instance();
    if (!engine) return;
    // The counts change only when a copy is made, dropped, activated or deactivated.
    const engine::Scene& scene = engine->scene();
    if (countedScene_ == &scene && countedAt_ == scene.activityVersion()) return;
    // Must come before the count: after a registry change members_ may point to objects that are
    // gone.
    if (countedScene_ != &scene || listedAt_ != scene.registryVersion()) listMembers(scene);
    countedScene_ = &scene;
    countedAt_ = scene.activityVersion();
    for (Tally& tally : tallies_) tally.alive = 0;
    for (const Member& member : members_)
        if (member.object->activeInHierarchy()) ++tallies_[member.tally].alive;
    for (Tally& tally : tallies_)
        if (tally.alive > tally.peak) {
            // The name lookup runs only on a new peak: counts of 3, 5, 4 reach the map twice and
            // leave 5.
            tally.peak = tally.alive;
            std::size_t& peak = peakAlive[tally.name];
            if (tally.alive > peak) peak = tally.alive;
        }
}

void RunStats::listMembers(const engine::Scene& scene) {
    listedAt_ = scene.registryVersion();
    // Only the members are dropped; tallies_ stays, so peaks outlast a new listing.
    members_.clear();
    for (const PoolMember* member : scene.findAll<PoolMember>(true)) {
        const auto known = std::find_if(tallies_.begin(), tallies_.end(),
                                        [&](const Tally& t) { return t.name == member->GetName(); });
        // For an unknown name this equals the current size, the slot push_back then fills: with
        // two tallies the newcomer gets 2. It is taken first because push_back may invalidate the
        // iterator.
        const auto index = static_cast<std::size_t>(known - tallies_.begin());
        if (known == tallies_.end()) tallies_.push_back({member->GetName()});
        members_.push_back({&member->gameObject(), index});
    }
}

std::size_t RunStats::poolExcess() const {
    std::size_t excess = 0;
    for (const auto& [name, peak] : peakAlive) {
        const std::size_t copies = Pool::copiesOf(name);
        // The sizes are unsigned, so the test keeps 4 copies against a peak of 5 from wrapping
        // round; 8 against 5 adds 3.
        if (copies > peak) excess += copies - peak;
    }
    return excess;
}
