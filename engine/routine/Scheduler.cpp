/*
 * Drives coroutines across frames. A start takes the frame over from its Routine, runs it to the
 * first suspension and leaves an entry behind; the per-frame pass later resumes those entries
 * whose owner is active and whose wait is over. Between two stretches, the wait request left in
 * the coroutine's promise becomes a due time on the clock it names. Ending a routine just marks
 * its entry, and the sweep destroys the frame once depth_ is back at zero, because indices into
 * entries_ are in use until then.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Guards against the rounding of summed frame steps: a wait of 0.2 s ends on the 12th frame.
constexpr double kTimeSlack = 1e-6;

void logFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::error("routine failed with an unknown error");
    }
}

bool ownerActive(const Ref<Behaviour>& owner) {
    const Behaviour* const b = owner.get();
    return b && b->gameObject().activeInHierarchy() && !b->gameObject().isDestroying();
}
}  // namespace

Scheduler::~Scheduler() {
    ++depth_;  // no sweep from a destructor that a frame's locals run
    // Indexed, with the size read anew: a local's destructor may start a routine and so append an
    // entry, which this loop then reaches too.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].coroutine) std::exchange(entries_[i].coroutine, {}).destroy();
}

RoutineHandle Scheduler::start(Behaviour& owner, Routine routine) {
    // On this early return the Routine parameter still owns the frame and destroys it, without
    // having run any of its body.
    if (!ownerActive(Ref<Behaviour>(owner))) return {};
    const std::size_t index = entries_.size();
    const std::uint64_t id = nextId_++;
    entries_.push_back(Entry{id, Ref<Behaviour>(owner), routine.release()});
    ++depth_;
    const bool waiting = resume(index);
    --depth_;
    if (depth_ == 0) sweep();
    return waiting ? RoutineHandle(id) : RoutineHandle{};
}

bool Scheduler::resume(std::size_t index) {
    const Routine::Handle coroutine = entries_[index].coroutine;
    entries_[index].running = true;
    coroutine.resume();
    // Hence the handle was copied before resuming, and the entry is looked up again by index.
    Entry& entry = entries_[index];  // the vector may have grown while the routine ran
    entry.running = false;
    // The final suspend keeps the finished frame in existence, so the promise and any stored
    // exception can still be read; the sweep destroys it.
    if (coroutine.done()) {
        if (coroutine.promise().error) logFailure(coroutine.promise().error);
        entry.stopped = true;
        return false;
    }
    schedule(entry);
    return true;
}

void Scheduler::schedule(Entry& entry) {
    // The awaitable wrote this request as the routine suspended. Wait{0.5} at game time 2.0 gives
    // a due time of 2.5.
    const WaitRequest request = entry.coroutine.promise().request;
    entry.kind = request.kind;
    entry.frame = time_.frameCount();
    switch (request.kind) {
        case WaitKind::NextFrame: entry.due = 0.0; break;
        case WaitKind::Scaled: entry.due = time_.time() + request.seconds; break;
        case WaitKind::Realtime: entry.due = clock_.now() + request.seconds; break;
        case WaitKind::Unscaled: entry.due = time_.unscaledTime() + request.seconds; break;
    }
}

bool Scheduler::isDue(const Entry& entry) const {
    // At most one resume per frame: a Wait{0} begun during frame 10 is due at once by its time,
    // but is held back until the count reads 11.
    if (time_.frameCount() <= entry.frame) return false;
    switch (entry.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Scaled: return time_.time() + kTimeSlack >= entry.due;
        case WaitKind::Realtime: return clock_.now() + kTimeSlack >= entry.due;
        case WaitKind::Unscaled: return time_.unscaledTime() + kTimeSlack >= entry.due;
    }
    return false;
}

void Scheduler::resumeDue() {
    ++depth_;
    // Routines started during this pass lie beyond the count; they have had their first run in
    // start.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped) continue;
        if (!ownerActive(entries_[i].owner)) {
            entries_[i].stopped = true;
            continue;
        }
        if (isDue(entries_[i])) resume(i);
    }
    --depth_;
    if (depth_ == 0) sweep();
}

void Scheduler::stop(RoutineHandle handle) {
    if (!handle) return;
    // A routine may stop itself: it runs on to its next suspension, and its frame is destroyed
    // after the outermost pass ends.
    for (Entry& e : entries_)
        if (e.id == handle.id()) e.stopped = true;
    if (depth_ == 0) sweep();
}

void Scheduler::stopAll(const Behaviour& owner) {
    // An entry whose owner already reads absent can't be matched by address any more, so it is
    // stopped here as well.
    for (Entry& e : entries_)
        if (e.owner.get() == &owner || !e.owner) e.stopped = true;
    if (depth_ == 0) sweep();
}

bool Scheduler::isRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const Entry& e : entries_)
        if (e.id == handle.id()) return !e.stopped;
    return false;
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void Scheduler::sweep() {
    // Frames are destroyed only once their entries are out of the list, and with the depth
    // raised: a routine's locals may stop or start routines from their destructors.
    ++depth_;
    std::vector<Routine::Handle> doomed;
    // Repeats because destroying a frame can mark further entries as stopped; it ends with a round
    // that finds none.
    do {
        doomed.clear();
        std::erase_if(entries_, [&doomed](const Entry& e) {
            if (!e.stopped || e.running) return false;
            doomed.push_back(e.coroutine);
            return true;
        });
        for (const Routine::Handle coroutine : doomed) coroutine.destroy();
    } while (!doomed.empty());
    --depth_;
}

}  // namespace engine
