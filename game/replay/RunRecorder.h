#pragma once

#include <optional>

#include "protocol/ReplayFile.h"

/// Records the run in progress as a replay: where it started from, the player's inputs by
/// step, and, once it ends, its outcome as the claim. Steps are counted from the step the
/// run was started. Held by the game manager; one run at a time.
class RunRecorder {
public:
    /// A new run starts at `step` of the engine: what was being recorded is dropped.
    void startRecording(long step, const protocol::ReplayStart& start);
    /// The start as it stands (what was worn and ridden is known only once `play` comes).
    protocol::ReplayStart* start() { return replay_ ? &replay_->start : nullptr; }
    /// An input at engine `step`; nothing when no run is being recorded.
    void note(protocol::ReplayInput input, protocol::ReplayStage stage, long step);
    /// The run's step for engine `step` (0 when no run is being recorded).
    std::uint32_t runStep(long step) const;
    bool recording() const { return replay_.has_value(); }
    /// Whether `play` has come in this run (a run given up on the intro is not worth keeping).
    bool played() const { return played_; }

    /// Ends the recording with `outcome` as its claim; the replay, or absent when none was
    /// being recorded.
    std::optional<protocol::Replay> finish(const protocol::ReplayOutcome& outcome);

private:
    std::optional<protocol::Replay> replay_;
    long firstStep_ = 0;
    bool played_ = false;
};
