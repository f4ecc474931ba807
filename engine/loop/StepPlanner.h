#pragma once

namespace engine {

/// Decides, once a displayed frame, how many fixed steps the wall clock owes the simulation
/// and how far the display stands between the last step and the next one.
///
/// Every step is `step` seconds of game time. A frame that comes before a step is due runs
/// none; a slow frame runs several, at most kMaxStepsPerFrame: a longer stall is let go
/// rather than raced after, so the game stays playable behind it instead of running away.
class StepPlanner {
public:
    static constexpr int kMaxStepsPerFrame = 5;

    struct Plan {
        int steps = 0;
        /// Share of the next step already owed, in [0, 1): 0 draws the last step as it is,
        /// values above draw further along towards the next one.
        double blend = 0.0;
    };

    explicit StepPlanner(double step);

    /// The plan for a frame that starts at `now` (seconds of the wall clock). The first
    /// frame runs one step at once.
    Plan plan(double now);
    /// Seconds after `now` until the next step is due (0 when it already is).
    double untilNextStep(double now) const;
    /// Steps owed per step of the wall clock: 1 by default, 2 or 4 to watch faster, 0 to hold
    /// the simulation while the display goes on.
    void setRate(double rate) { rate_ = rate > 0.0 ? rate : 0.0; }
    double rate() const { return rate_; }

private:
    double step_;
    double owed_ = 0.0;  // wall time not yet stepped, as of last_
    double last_ = 0.0;
    bool started_ = false;
    double rate_ = 1.0;
};

}  // namespace engine
