/*
 * Closes the recording and passes a played run on.
 */
#include "game/replay/RunReplays.h"

void RunReplays::finish(const protocol::ReplayOutcome& outcome, bool isNewBest) {
    const bool played = recorder.played();
    const std::optional<protocol::Replay> replay = recorder.finish(outcome);
    // A run without `play` leaves the previous last replay, flag and outcome unchanged.
    if (!replay || !played) return;
    lastReplay_ = protocol::writeReplay(*replay);
    lastWasNewBest_ = isNewBest;
    lastOutcome_ = outcome;
    if (shelf_) shelf_->keep(lastReplay_, outcome.meter, outcome.deathStep >= 0);
}
