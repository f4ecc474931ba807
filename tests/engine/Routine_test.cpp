/*
 * Drives coroutines on a Behaviour through an engine whose clock is moved by hand, and checks when
 * their waits end and what ends a routine early. startRoutine runs a coroutine at once up to its
 * first wait; engine.step() then resumes it when that wait is over, and it writes into the shared
 * wokeAt, which the test compares. The scheduler's count shows whether anything is left running
 * after a stop or a destroyed object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

class Waiter : public Behaviour {
public:
    // Also takes markers that are not frame counts: 0 from endsAtOnce, -1 and -2 from stopsItself.
    std::vector<long> wokeAt;  // frame counts at which a wait ended

    Routine scaled(double seconds) {
        co_await Wait(seconds);
        wokeAt.push_back(Engine::instance()->time().frameCount());
    }
    Routine realtime(double seconds) {
        co_await WaitRealtime(seconds);
        wokeAt.push_back(Engine::instance()->time().frameCount());
    }
    Routine everyFrame(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            wokeAt.push_back(Engine::instance()->time().frameCount());
        }
    }
    // Takes a pointer because the handle exists only once startRoutine has returned. The first
    // wait gives the caller time to store it before *self is read.
    Routine stopsItself(RoutineHandle* self) {
        co_await NextFrame();
        stopRoutine(*self);
        wokeAt.push_back(-1);  // the code after a self-stop still runs to the next wait
        co_await NextFrame();
        wokeAt.push_back(-2);
    }
    /// Holds a local whose destructor stops every routine of this behaviour, as a scope
    /// guard inside a routine might.
    Routine stopsAllWhenDestroyed() {
        struct StopAllOnExit {
            Waiter* owner;
            ~StopAllOnExit() { owner->stopAllRoutines(); }
        } guard{this};
        while (true) co_await NextFrame();
    }
    // The loop has no exit, so the guard's destructor runs only when the suspended coroutine is
    // torn down. It starts a new routine in the middle of that, unless the object is inactive,
    // where a start is refused.
    Routine startsOneWhenDestroyed() {
        struct StartOnExit {
            Waiter* owner;
            ~StartOnExit() {
                if (owner->gameObject().activeInHierarchy()) owner->startRoutine(owner->everyFrame(1));
            }
        } guard{this};
        while (true) co_await NextFrame();
    }
    Routine endsAtOnce() {
        wokeAt.push_back(0);
        co_return;
    }
    Routine fails() {
        co_await NextFrame();
        throw std::runtime_error("broken routine");
    }
};

// Member order matters: the engine is given a pointer to clock, so clock is built before it and
// destroyed after it, and waiter needs the engine's scene.
struct RoutineFixture : ::testing::Test {
    ManualClock clock;
    Engine engine{EngineOptions{Pacing::Fast, &clock}};
    Waiter& waiter = engine.scene().createObject("waiter").addComponent<Waiter>();

    // Real time moves before the step, so that step already sees it. With the default of 0.0
    // frames pass while the real clock stands still.
    void frames(int n, double realSecondsPerFrame = 0.0) {
        for (int i = 0; i < n; ++i) {
            clock.advance(realSecondsPerFrame);
            engine.step();
        }
    }
};

TEST_F(RoutineFixture, ScaledWaitEndsOnTheTwelfthFrameAtFullSpeedAndNeverAtTimeScaleZero) {
    // 0.2 s ends on frame 12, so each step counts as 1/60 s of scaled time although the manual
    // clock never moves here.
    waiter.startRoutine(waiter.scaled(0.2));
    frames(12);
    EXPECT_EQ(waiter.wokeAt, std::vector<long>{12});

    waiter.wokeAt.clear();
    engine.time().setTimeScale(0.0f);
    waiter.startRoutine(waiter.scaled(0.2));
    frames(600);
    EXPECT_TRUE(waiter.wokeAt.empty());
    // The wait started at scale zero is held up, not dropped: it ends within 12 frames of the
    // scale returning to 1.
    engine.time().setTimeScale(1.0f);
    frames(12);
    EXPECT_EQ(waiter.wokeAt.size(), 1u);
}

TEST_F(RoutineFixture, RealtimeWaitFollowsTheRealClockWhateverTheTimeScale) {
    engine.time().setTimeScale(0.0f);
    waiter.startRoutine(waiter.realtime(1.0));
    frames(100);  // no real time passes
    EXPECT_TRUE(waiter.wokeAt.empty());
    // Three frames of 0.25 s make 0.75 s, short of the 1.0 s asked; the fourth reaches it, on
    // frame 100 + 3 + 1 = 104.
    frames(3, 0.25);
    EXPECT_TRUE(waiter.wokeAt.empty());
    frames(1, 0.25);
    EXPECT_EQ(waiter.wokeAt, std::vector<long>{104});
}

TEST_F(RoutineFixture, StoppedByHandleAndStoppingTwiceOrAnEmptyHandleDoesNothing) {
    const RoutineHandle handle = waiter.startRoutine(waiter.everyFrame(10));
    frames(2);
    EXPECT_TRUE(waiter.isRoutineRunning(handle));
    waiter.stopRoutine(handle);
    EXPECT_FALSE(waiter.isRoutineRunning(handle));
    frames(5);
    EXPECT_EQ(waiter.wokeAt.size(), 2u);
    waiter.stopRoutine(handle);
    waiter.stopRoutine(RoutineHandle{});
    EXPECT_EQ(engine.scene().scheduler().count(), 0u);
}

TEST_F(RoutineFixture, ARoutineThatStopsItselfEndsAtItsNextWait) {
    RoutineHandle self;
    self = waiter.startRoutine(waiter.stopsItself(&self));
    frames(5);
    EXPECT_EQ(waiter.wokeAt, std::vector<long>{-1});
}

TEST_F(RoutineFixture, EndsWhenItsObjectGoesInactiveOrIsDestroyedAndDoesNotStartOnAnInactiveOne) {
    const RoutineHandle handle = waiter.startRoutine(waiter.everyFrame(10));
    frames(1);
    waiter.gameObject().setActive(false);
    // Deactivation ends the routine immediately, without waiting for a step.
    EXPECT_FALSE(waiter.isRoutineRunning(handle));
    waiter.gameObject().setActive(true);
    frames(5);
    EXPECT_EQ(waiter.wokeAt.size(), 1u) << "reactivation does not bring a routine back";

    waiter.gameObject().setActive(false);
    EXPECT_FALSE(waiter.startRoutine(waiter.everyFrame(1)));
    waiter.gameObject().setActive(true);

    waiter.startRoutine(waiter.everyFrame(10));
    waiter.gameObject().destroy();
    frames(3);
    EXPECT_EQ(engine.scene().scheduler().count(), 0u);
}

TEST_F(RoutineFixture, AFailingRoutineIsLoggedAndEnds) {
    CapturedLog log;
    const RoutineHandle handle = waiter.startRoutine(waiter.fails());
    // Frame 1 resumes the routine and it throws; the exception must not escape step(), or the test
    // would fail here.
    frames(2);
    EXPECT_FALSE(waiter.isRoutineRunning(handle));
    EXPECT_TRUE(log.contains("broken routine"));
}

TEST_F(RoutineFixture, ARoutineWhoseLocalsStopOrStartRoutinesWhileItIsTornDownLeavesTheOthersIntact) {
    // Locals of a stopped routine are destroyed during the scheduler's clean-up; their
    // destructors reach back into the scheduler.
    waiter.startRoutine(waiter.everyFrame(100));
    const RoutineHandle stopper = waiter.startRoutine(waiter.stopsAllWhenDestroyed());
    waiter.startRoutine(waiter.everyFrame(100));
    frames(1);
    // The guard stops both long routines while stopper itself is being removed, hence a count of
    // 0.
    waiter.stopRoutine(stopper);
    EXPECT_EQ(engine.scene().scheduler().count(), 0u);

    const RoutineHandle starter = waiter.startRoutine(waiter.startsOneWhenDestroyed());
    waiter.startRoutine(waiter.everyFrame(100));
    waiter.wokeAt.clear();
    waiter.stopRoutine(starter);
    EXPECT_EQ(engine.scene().scheduler().count(), 2u) << "the long routine and the one the destructor started";
    // The long routine wakes twice and the one started by the destructor once, giving 3 entries;
    // the short one has then ended, leaving 1.
    frames(2);
    EXPECT_EQ(waiter.wokeAt.size(), 3u);
    EXPECT_EQ(engine.scene().scheduler().count(), 1u);
}

TEST_F(RoutineFixture, ARoutineThatEndsInItsFirstRunGivesAnEmptyHandle) {
    // endsAtOnce has no wait, so it finishes inside startRoutine and its 0 is recorded before any
    // frame.
    const RoutineHandle handle = waiter.startRoutine(waiter.endsAtOnce());
    EXPECT_EQ(waiter.wokeAt, std::vector<long>{0});
    EXPECT_FALSE(handle);
    EXPECT_FALSE(waiter.isRoutineRunning(handle));
    EXPECT_TRUE(waiter.startRoutine(waiter.everyFrame(1))) << "one that waits gives a handle";
}

}  // namespace
