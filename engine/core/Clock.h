#pragma once

namespace engine {

/// A source of real (wall-clock) seconds. Real-time waits and pacing read it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

/// The monotonic system clock, in seconds since this clock was made.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    double now() const override;

private:
    double origin_;
};

/// A clock that moves only when told to: tests advance it by hand, and fast mode
/// advances it by one step per frame so that real-time waits stay deterministic.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0) : now_(start) {}
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double seconds) { now_ = seconds; }

private:
    double now_;
};

}  // namespace engine
