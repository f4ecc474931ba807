#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Behaviour;
class Clock;
class Time;

/// Runs the routines of one scene. A routine belongs to the behaviour that started it and
/// ends, without running further, when that behaviour's object becomes inactive or is
/// destroyed.
class Scheduler {
public:
    Scheduler(const Time& time, const Clock& realClock) : time_(time), clock_(realClock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs `routine` at once up to its first wait. Returns an empty handle when the routine
    /// finished in that first run, or when `owner` is not active (then it does not run).
    RoutineHandle start(Behaviour& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Behaviour& owner);
    bool isRunning(RoutineHandle handle) const;
    std::size_t count() const;

    /// Resumes every routine whose wait is over. Called once per frame, after Update.
    void resumeDue();

private:
    struct Entry {
        std::uint64_t id;
        Ref<Behaviour> owner;
        Routine::Handle coroutine;
        double due = 0.0;
        long frame = 0;
        WaitKind kind = WaitKind::NextFrame;
        bool stopped = false;
        bool running = false;
    };

    /// Resumes one entry; returns false when the routine has ended.
    bool resume(std::size_t index);
    void schedule(Entry& entry);
    bool isDue(const Entry& entry) const;
    void sweep();

    const Time& time_;
    const Clock& clock_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
