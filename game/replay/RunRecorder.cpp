/*
 * Fills one optional replay from start to finish; whether it holds a value is what tells that a
 * run is being recorded.
 */
#include "game/replay/RunRecorder.h"

#include <utility>

#include "game/replay/ContentHash.h"
#include "protocol/GameVersion.h"

void RunRecorder::startRecording(long step, const protocol::ReplayStart& start) {
    replay_.emplace();
    replay_->gameVersion = std::string(protocol::gameVersion());
    replay_->contentHash = runContentHash();
    replay_->start = start;
    firstStep_ = step;
    played_ = false;
}

// Started at step 100, engine step 130 is run step 30; a step before the start gives 0 instead of
// wrapping round.
std::uint32_t RunRecorder::runStep(long step) const {
    if (!replay_ || step < firstStep_) return 0;
    return static_cast<std::uint32_t>(step - firstStep_);
}

void RunRecorder::note(protocol::ReplayInput input, protocol::ReplayStage stage, long step) {
    if (!replay_) return;
    // A file holds so many events at most: a run beyond that is kept to its first part.
    if (replay_->events.size() >= protocol::Replay::kMaxEvents) return;
    if (input == protocol::ReplayInput::play) played_ = true;
    replay_->events.push_back(protocol::ReplayEvent{runStep(step), input, stage});
}

std::optional<protocol::Replay> RunRecorder::finish(const protocol::ReplayOutcome& outcome) {
    if (!replay_) return std::nullopt;
    replay_->claim = outcome;
    // Moving alone would leave the optional engaged; the exchange empties it, so recording() turns
    // false.
    return std::exchange(replay_, std::nullopt);
}
