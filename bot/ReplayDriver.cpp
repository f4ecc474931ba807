#include "bot/ReplayDriver.h"

#include <utility>

#include "core/Singleton.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"
#include "ui/UIEnd.h"
#include "ui/UIIntro.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"
#include "ui/screens/UITutorial.h"

namespace {
/// A watched replay's end: the end screen is left up this long, or the run left so long
/// when it has none (a run that did not end by a death).
constexpr int kEndShownSteps = 120;
constexpr int kMostLingerSteps = 420;
}  // namespace

ReplayDriver::ReplayDriver(protocol::Replay replay, bool watched) : replay_(std::move(replay)), watched_(watched) {}

bool ReplayDriver::gameReady(const GameMng& manager) { return manager.getGameData() && manager.getScreens(); }

void ReplayDriver::step(protocol::ReplayStage stage) {
    if (outcome_) {
        if (stage == protocol::ReplayStage::beforePhysics) linger();
        return;
    }
    const engine::Engine* const engine = engine::Engine::instance();
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (!engine || !manager) return;
    const long now = engine->time().frameCount();
    if (!startStep_) {
        if (stage != replay_.start.stage || !gameReady(*manager)) return;
        startStep_ = now;
        manager->startReplay();
    }
    const long runStep = now - *startStep_;
    // The intro's buttons would start a count-down of their own.
    if (UIIntro* const intro = UIIntro::Instance()) intro->enableContainer(false);
    const std::vector<protocol::ReplayEvent>& events = replay_.events;
    while (next_ < events.size() && (events[next_].step < runStep ||
                                     (events[next_].step == runStep && events[next_].stage <= stage))) {
        apply(events[next_]);
        ++next_;
    }
    takeOutcome(*manager, stage, runStep);
}

void ReplayDriver::linger() {
    if (!watched_) return;
    ++lingered_;
    if (UIEnd::Instance()) ++endShownFor_;
    const bool seen = replay_.claim.deaths > 0 ? endShownFor_ >= kEndShownSteps : lingered_ >= kEndShownSteps;
    if (seen || lingered_ >= kMostLingerSteps)
        if (engine::Engine* const engine = engine::Engine::instance()) engine->quit();
}

void ReplayDriver::apply(const protocol::ReplayEvent& event) {
    using protocol::ReplayInput;
    switch (event.input) {
        case ReplayInput::press:
        case ReplayInput::release:
            if (UIPlay* const hud = UIPlay::Instance()) hud->jump(event.input == ReplayInput::press);
            return;
        case ReplayInput::rush:
            if (UIPlay* const hud = UIPlay::Instance()) hud->onRush();
            return;
        case ReplayInput::pause: UIPause::show(); return;
        case ReplayInput::resume:
            if (UIPause* const pause = UIPause::Instance()) pause->onClose();
            return;
        case ReplayInput::play:
            if (UIIntro* const intro = UIIntro::Instance()) intro->onClose();
            return;
        case ReplayInput::closeHint:
            if (UITutorial::Instance()) UITutorial::hide();
            return;
    }
}

void ReplayDriver::takeOutcome(GameMng& manager, protocol::ReplayStage stage, long runStep) {
    const protocol::ReplayOutcome& claim = replay_.claim;
    // A death ends the playback's own recording, with the outcome taken as the recording's was.
    if (const std::optional<protocol::ReplayOutcome>& died = manager.replays().lastOutcome(); died && died->deaths > 0) {
        outcome_ = *died;
        return;
    }
    // (A claimed death is waited for to the end of its step: it may come in any stage of it.)
    const bool atEnd = claim.deaths == 0 && runStep == static_cast<long>(claim.endStep) && stage == claim.endStage;
    // Past the claimed step of death without one: what the run gave by then.
    const bool pastEnd = runStep > static_cast<long>(claim.endStep);
    if (atEnd || pastEnd) outcome_ = manager.runOutcome();
}
