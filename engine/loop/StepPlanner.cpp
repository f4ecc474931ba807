#include "engine/loop/StepPlanner.h"

#include <algorithm>
#include <cmath>

namespace engine {

StepPlanner::StepPlanner(double step) : step_(step > 0.0 ? step : 1.0 / 60.0) {}

StepPlanner::Plan StepPlanner::plan(double now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        owed_ = step_;
    }
    // A clock that steps back (it should not) owes nothing rather than a negative time.
    owed_ += std::max(0.0, now - last_) * rate_;
    last_ = now;
    // A hair of slack: sixty steps of 1/60 s add up to a hair under one second.
    int steps = static_cast<int>(std::floor(owed_ / step_ + 1e-9));
    if (steps > kMaxStepsPerFrame) {
        owed_ = kMaxStepsPerFrame * step_;
        steps = kMaxStepsPerFrame;
    }
    owed_ = std::max(0.0, owed_ - steps * step_);
    return Plan{steps, std::clamp(owed_ / step_, 0.0, 1.0)};
}

double StepPlanner::untilNextStep(double now) const {
    if (!started_) return 0.0;
    // Held: the display comes back a step's time later to look again.
    if (rate_ <= 0.0) return step_;
    return std::max(0.0, (step_ - owed_) / rate_ - std::max(0.0, now - last_));
}

}  // namespace engine
