#pragma once

#include <cstdint>

#include "game/Wallet.h"

/// What the run in progress collected and ran, and whether it went past the best distance.
class RunScore {
public:
    int coins() const { return coins_; }
    int gems() const { return gems_; }
    int meter() const { return meter_; }
    bool isNewBest() const { return newBest_; }

    /// A new run: nothing collected yet.
    void start() { *this = RunScore{}; }
    /// `number` of a count was collected. Coins and gems count for the run while it is in play;
    /// a run's metres come once, at its end, and move `bestMeter` up past them.
    void collect(Count which, int number, bool inPlay, std::int32_t& bestMeter) {
        if (which == Count::coin && inPlay) coins_ = Wallet::sum(coins_, number);
        if (which == Count::gem && inPlay) gems_ = Wallet::sum(gems_, number);
        if (which != Count::meter) return;
        meter_ = number;
        newBest_ = number > bestMeter;
        if (newBest_) bestMeter = number;
    }

private:
    int coins_ = 0;
    int gems_ = 0;
    int meter_ = 0;
    bool newBest_ = false;
};
