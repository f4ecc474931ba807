#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/replay/ReplayShelf.h"
#include "game/replay/RunRecorder.h"
#include "protocol/ReplayFile.h"

/// The replays of this process's runs: the one being recorded, the last one finished (what
/// the end screen shows and sends), and the shelf of the data folder that keeps the best and
/// the last few. Held by the game manager.
class RunReplays {
public:
    RunRecorder recorder;

    /// Keeps finished runs on `shelf` from now on (none in a playback, or without a data folder).
    void keepOn(std::optional<ReplayShelf> shelf) { shelf_ = std::move(shelf); }
    const ReplayShelf* shelf() const { return shelf_ ? &*shelf_ : nullptr; }

    /// Ends the recording with `outcome`: a run that reached `play` becomes the last run and
    /// goes on the shelf; `isNewBest` tells whether it went past the kept best distance.
    void finish(const protocol::ReplayOutcome& outcome, bool isNewBest);

    /// The last finished run's file; empty before one.
    const std::vector<std::uint8_t>& lastReplay() const { return lastReplay_; }
    bool lastWasNewBest() const { return lastWasNewBest_; }
    /// The last finished run's outcome; absent before one.
    const std::optional<protocol::ReplayOutcome>& lastOutcome() const { return lastOutcome_; }

private:
    std::optional<ReplayShelf> shelf_;
    std::vector<std::uint8_t> lastReplay_;
    bool lastWasNewBest_ = false;
    std::optional<protocol::ReplayOutcome> lastOutcome_;
};
