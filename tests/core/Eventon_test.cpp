/*
 * These tests pin down how Eventon delivers a payload to the handlers subscribed for its type: the
 * order, what happens when the chain changes during a delivery, and how once-only and keyed
 * subscriptions end. Small listeners record what they hear, and the tests compare that record and
 * the lengths of the chains after each Trigger. Delegates hold plain pointers to receivers, mostly
 * locals here, while the channels outlive the test, so a test unsubscribes what it subscribed. The
 * exceptions are the two tests that destroy an engine object on purpose to see its subscription
 * dropped.
 */
#include "core/Eventon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Events.h"
#include "engine/core/Log.h"
#include "engine/scene/Ref.h"

namespace {

// Each test uses its own payload type: channels are process-wide.
template <int N>
struct Ping {
    int value = 0;
};

// Writes its tag and the payload value into a vector shared between listeners, so one comparison
// shows who was called, with what and in which order.
struct Listener {
    std::vector<std::string>* calls;
    std::string tag;
    template <class P>
    void on(P p) { calls->push_back(tag + std::to_string(p.value)); }
};

template <class P>
using Channel = Eventon<P>;

// Binds the listener's address, so the listener has to stay in place for as long as it is
// subscribed. Two handlers built from the same listener compare equal, which lets the tests
// unsubscribe with a freshly built one.
template <class P>
typename Eventon<P>::Delegate handler(Listener& l) {
    return Eventon<P>::Delegate::template of<&Listener::template on<P>>(&l);
}

TEST(Eventon, TriggerWithoutSubscribersDoesNothing) {
    using P = Ping<0>;
    // The length is zero because no other test uses this payload type; a shared number would let
    // subscriptions mix.
    EXPECT_EQ(Channel<P>::chainLength(), 0u);
    Channel<P>::Trigger(P{1});
}

TEST(Eventon, DeliversInSubscriptionOrderAndTwiceToADoubleSubscription) {
    using P = Ping<1>;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Channel<P>::subscribe(handler<P>(a));
    Channel<P>::subscribe(handler<P>(b));
    // The chain is now a, b, a: a handler is not merged with an equal one that is already there.
    Channel<P>::subscribe(handler<P>(a));
    Channel<P>::Trigger(P{1});
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));

    // One unsubscribe removes the later of the two; a handler built anew compares equal.
    Channel<P>::unsubscribe(handler<P>(a));
    calls.clear();
    Channel<P>::Trigger(P{2});
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));

    Channel<P>::unsubscribe(handler<P>(a));
    Channel<P>::unsubscribe(handler<P>(b));
    Channel<P>::unsubscribe(handler<P>(b));  // not subscribed: nothing happens
    EXPECT_EQ(Channel<P>::chainLength(), 0u);
}

// The first handler removes itself and adds another while it is being called. The running delivery
// still goes on to "after" and does not reach "late"; both changes show at the next Trigger.
TEST(Eventon, ADeliveryUsesTheSnapshotTakenWhenItStarted) {
    using P = Ping<2>;
    std::vector<std::string> calls;
    Listener late{&calls, "late"};
    struct SelfRemover {
        std::vector<std::string>* calls;
        Listener* late;
        void on(P p) {
            calls->push_back("self" + std::to_string(p.value));
            // Removing the running handler must not upset the walk over the chain, so the delivery
            // may not work on the live list.
            Channel<P>::unsubscribe(Channel<P>::Delegate::of<&SelfRemover::on>(this));
            Channel<P>::subscribe(handler<P>(*late));
        }
    } self{&calls, &late};
    Listener after{&calls, "after"};
    Channel<P>::subscribe(Channel<P>::Delegate::of<&SelfRemover::on>(&self));
    Channel<P>::subscribe(handler<P>(after));

    Channel<P>::Trigger(P{1});
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "after1"}));
    calls.clear();
    Channel<P>::Trigger(P{2});
    // The chain is now after, late: the self-remover is gone and the newcomer stands at the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"after2", "late2"}));

    Channel<P>::unsubscribe(handler<P>(after));
    Channel<P>::unsubscribe(handler<P>(late));
}

TEST(Eventon, OnceHandlerSeesOneTriggerAndLeavesNothingBehind) {
    using P = Ping<3>;
    std::vector<std::string> calls;
    Listener once{&calls, "once"};
    // A once-subscription puts two entries in the chain, the handler and a remover that takes both
    // out, so the length must fall back to zero and not to one.
    Channel<P>::subscribeOnce(handler<P>(once));
    Channel<P>::Trigger(P{1});
    Channel<P>::Trigger(P{2});
    EXPECT_EQ(calls, (std::vector<std::string>{"once1"}));
    EXPECT_EQ(Channel<P>::chainLength(), 0u) << "the remover takes itself out";
}

TEST(Eventon, OnceRemoverNeverTouchesALaterNormalSubscriptionOfTheSameHandler) {
    using P = Ping<4>;
    std::vector<std::string> calls;
    Listener h{&calls, "h"};
    Channel<P>::subscribeOnce(handler<P>(h));
    Channel<P>::Trigger(P{1});
    // This handler equals the one used for the once-subscription. A remover left over from before
    // would take this one out at value 2, and "h3" would be missing.
    Channel<P>::subscribe(handler<P>(h));  // a normal subscription made afterwards
    Channel<P>::Trigger(P{2});
    Channel<P>::Trigger(P{3});
    EXPECT_EQ(calls, (std::vector<std::string>{"h1", "h2", "h3"}));

    // A once-subscription made while a normal one exists takes out only itself.
    calls.clear();
    Channel<P>::subscribeOnce(handler<P>(h));
    Channel<P>::Trigger(P{4});
    Channel<P>::Trigger(P{5});
    // At value 4 both the normal and the once-subscription are called. The once-subscription then
    // goes, which leaves a single call for value 5.
    EXPECT_EQ(calls, (std::vector<std::string>{"h4", "h4", "h5"}));
    Channel<P>::unsubscribe(handler<P>(h));
    EXPECT_EQ(Channel<P>::chainLength(), 0u);
}

TEST(Eventon, OnceHandlerTwiceGetsTheFirstTriggerTwiceAndUnsubscribedGetsNothing) {
    using P = Ping<5>;
    std::vector<std::string> calls;
    Listener h{&calls, "h"};
    Channel<P>::subscribeOnce(handler<P>(h));
    Channel<P>::subscribeOnce(handler<P>(h));
    // Each of the two once-subscriptions has its own remover, so both handlers run for value 1 and
    // nothing is left for value 2.
    Channel<P>::Trigger(P{1});
    Channel<P>::Trigger(P{2});
    EXPECT_EQ(calls, (std::vector<std::string>{"h1", "h1"}));

    calls.clear();
    Channel<P>::subscribeOnce(handler<P>(h));
    // Has to take out the remover along with the handler; the zero length below would show a
    // remover left alone in the chain.
    Channel<P>::unsubscribeOnce(handler<P>(h));
    Channel<P>::Trigger(P{3});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Channel<P>::chainLength(), 0u);
}

struct QuestLike {
    int value = 7;
};

// A null pointer payload is dropped before it reaches a handler, so handlers for pointer types are
// not called with null by Trigger. A record without members has no such absent form and is
// delivered.
TEST(Eventon, AbsentReferencePayloadReachesNobodyButEmptyRecordsAlwaysDo) {
    int references = 0;
    int signals = 0;
    struct Counter {
        int* count;
        void onRef(QuestLike*) { ++*count; }
        void onSignal(CameranEvent::Shake) { ++*count; }
    } refCounter{&references}, signalCounter{&signals};
    using RefChannel = Eventon<QuestLike*>;
    using ShakeChannel = Eventon<CameranEvent::Shake>;
    RefChannel::subscribe(RefChannel::Delegate::of<&Counter::onRef>(&refCounter));
    ShakeChannel::subscribe(ShakeChannel::Delegate::of<&Counter::onSignal>(&signalCounter));

    RefChannel::Trigger(nullptr);
    QuestLike record;
    RefChannel::Trigger(&record);
    ShakeChannel::Trigger(CameranEvent::Shake{});
    // Two triggers but one call: the null one did not count.
    EXPECT_EQ(references, 1);
    EXPECT_EQ(signals, 1);

    RefChannel::unsubscribe(RefChannel::Delegate::of<&Counter::onRef>(&refCounter));
    ShakeChannel::unsubscribe(ShakeChannel::Delegate::of<&Counter::onSignal>(&signalCounter));
}

// The channel is picked by the payload's type, so two enumerations do not mix even when one object
// listens to both.
TEST(Eventon, EnumerationChannelsAreSeparate) {
    std::vector<std::string> calls;
    struct Both {
        std::vector<std::string>* calls;
        void onGame(GameState s) { calls->push_back(std::string("game:") + toString(s)); }
        void onPlayer(PlayerState s) { calls->push_back(std::string("player:") + toString(s)); }
    } both{&calls};
    Eventon<GameState>::subscribe(Eventon<GameState>::Delegate::of<&Both::onGame>(&both));
    Eventon<PlayerState>::subscribe(Eventon<PlayerState>::Delegate::of<&Both::onPlayer>(&both));
    Eventon<GameState>::Trigger(GameState::play);
    Eventon<PlayerState>::Trigger(PlayerState::die);
    EXPECT_EQ(calls, (std::vector<std::string>{"game:play", "player:die"}));
    Eventon<GameState>::unsubscribe(Eventon<GameState>::Delegate::of<&Both::onGame>(&both));
    Eventon<PlayerState>::unsubscribe(Eventon<PlayerState>::Delegate::of<&Both::onPlayer>(&both));
}

// The exception passes out through Trigger to the caller, and handlers later in the chain are not
// called for that payload.
TEST(Eventon, AFailingHandlerEndsThatDelivery) {
    using P = Ping<6>;
    std::vector<std::string> calls;
    struct Thrower {
        void on(P) { throw std::runtime_error("boom"); }
    } thrower;
    Listener after{&calls, "after"};
    Channel<P>::subscribe(Channel<P>::Delegate::of<&Thrower::on>(&thrower));
    Channel<P>::subscribe(handler<P>(after));
    EXPECT_THROW(Channel<P>::Trigger(P{1}), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    Channel<P>::unsubscribe(Channel<P>::Delegate::of<&Thrower::on>(&thrower));
    Channel<P>::unsubscribe(handler<P>(after));
}

// Eight threads change one chain at the same time. If two changes made at once could overwrite
// each other, the final length would differ from eight.
TEST(Eventon, ConcurrentSubscribersEndWithExactlyTheSubscriptionsTheyLeft) {
    using P = Ping<7>;
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::string> unused;
    // Filled to its full size before the threads start, because the delegates keep addresses of
    // elements and a growing vector would move them.
    std::vector<Listener> listeners(kThreads * 2, Listener{&unused, ""});
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Thread t owns listeners 2t and 2t+1, so thread 3 uses 6 and 7 and no listener is
            // shared between threads.
            Listener& churn = listeners[static_cast<std::size_t>(t * 2)];
            Listener& keep = listeners[static_cast<std::size_t>(t * 2 + 1)];
            for (int i = 0; i < kRounds; ++i) {
                Channel<P>::subscribe(handler<P>(churn));
                Channel<P>::unsubscribe(handler<P>(churn));
            }
            // The one subscription that each thread leaves behind.
            Channel<P>::subscribe(handler<P>(keep));
        });
    // The chain is counted after the threads have ended, so no change is still under way.
    for (auto& t : threads) t.join();
    EXPECT_EQ(Channel<P>::chainLength(), static_cast<std::size_t>(kThreads));

    int delivered = 0;
    struct Tally {
        int* n;
        void on(P) { ++*n; }
    } tally{&delivered};
    Channel<P>::subscribe(Channel<P>::Delegate::of<&Tally::on>(&tally));
    // Removes the kept listeners before the Trigger, so their shared vector is not written and the
    // tally alone must hear the payload.
    for (int t = 0; t < kThreads; ++t) Channel<P>::unsubscribe(handler<P>(listeners[static_cast<std::size_t>(t * 2 + 1)]));
    Channel<P>::Trigger(P{});
    EXPECT_EQ(delivered, 1);
    Channel<P>::unsubscribe(Channel<P>::Delegate::of<&Tally::on>(&tally));
}

// A payload with an eventKey(): keyed subscribers hear it when the key equals theirs, plain
// subscribers whatever the key is. The key is an address used for identity.
template <int N>
struct Addressed {
    const void* to = nullptr;
    int value = 0;
    const void* eventKey() const { return to; }
};

// Keyed and plain handlers share one order of subscription, here a, x, b, y. With the key &x, x is
// called between a and b and y is passed over.
TEST(Eventon, AKeyedReceiverHearsOnlyItsKeyAndInItsPlaceInSubscriptionOrder) {
    using P = Addressed<30>;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"}, x{&calls, "x"}, y{&calls, "y"};
    Channel<P>::subscribe(handler<P>(a));
    Channel<P>::subscribeKeyed(&x, handler<P>(x));
    Channel<P>::subscribe(handler<P>(b));
    Channel<P>::subscribeKeyed(&y, handler<P>(y));
    // The last case uses an address that nobody subscribed for, so just the plain handlers answer.
    const struct {
        const void* to;
        std::vector<std::string> heard;
    } cases[] = {
        {&x, {"a1", "x1", "b1"}},
        {&y, {"a1", "b1", "y1"}},
        {&calls, {"a1", "b1"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        Channel<P>::Trigger(P{c.to, 1});
        EXPECT_EQ(calls, c.heard);
    }

    Channel<P>::unsubscribeKeyed(&x, handler<P>(x));
    // Key and handler must both match. The handler of x under the key of y removes nothing, which
    // leaves y as the one keyed subscription counted below.
    Channel<P>::unsubscribeKeyed(&y, handler<P>(x));  // not subscribed for that key: nothing happens
    calls.clear();
    Channel<P>::Trigger(P{&x, 2});
    Channel<P>::Trigger(P{&y, 3});
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "a3", "b3", "y3"}));
    EXPECT_EQ(Channel<P>::keyedCount(), 1u);
    Channel<P>::unsubscribeKeyed(&y, handler<P>(y));
    Channel<P>::unsubscribe(handler<P>(a));
    Channel<P>::unsubscribe(handler<P>(b));
    EXPECT_EQ(Channel<P>::keyedCount(), 0u);
}

TEST(Eventon, AKeyedReceiverDestroyedWithoutUnsubscribingIsDroppedAtItsKeysNextDelivery) {
    using P = Addressed<31>;
    // Deriving from engine::Object is what lets the channel notice that the receiver is gone; the
    // plain structs in the other tests have to unsubscribe in time.
    struct Counted : engine::Object {
        int heard = 0;
        void on(P) { ++heard; }
    };
    int key = 0;
    auto doomed = std::make_unique<Counted>();
    Channel<P>::subscribeKeyed(&key, Channel<P>::Delegate::of<&Counted::on>(doomed.get()));
    Channel<P>::Trigger(P{&key, 1});
    EXPECT_EQ(doomed->heard, 1);
    doomed.reset();
    engine::CapturedLog log;
    // The receiver can no longer be asked what it heard, so the log text and the count of keyed
    // subscriptions serve as evidence.
    Channel<P>::Trigger(P{&key, 2});
    EXPECT_TRUE(log.contains("destroyed without unsubscribing"));
    EXPECT_EQ(Channel<P>::keyedCount(), 0u);
}

// A behaviour (any engine object) destroyed while subscribed is never called again: its
// handler would touch freed memory. The first delivery after says so and drops it.
TEST(Eventon, AReceiverDestroyedWithoutUnsubscribingIsSkippedDroppedAndReported) {
    using P = Ping<20>;
    struct Counted : engine::Object {
        std::vector<int> heard;
        void on(P p) { heard.push_back(p.value); }
    };
    int after = 0;
    struct Tally {
        int* n;
        void on(P) { ++*n; }
    } tally{&after};
    auto doomed = std::make_unique<Counted>();
    // Points into the receiver, so it may be read only until the reset below.
    std::vector<int>* const heardBefore = &doomed->heard;
    Channel<P>::subscribe(Channel<P>::Delegate::of<&Counted::on>(doomed.get()));
    Channel<P>::subscribeOnce(Channel<P>::Delegate::of<&Counted::on>(doomed.get()));
    Channel<P>::subscribe(Channel<P>::Delegate::of<&Tally::on>(&tally));
    Channel<P>::Trigger(P{1});
    EXPECT_EQ(*heardBefore, (std::vector<int>{1, 1}));
    Channel<P>::subscribeOnce(Channel<P>::Delegate::of<&Counted::on>(doomed.get()));
    // The four entries are the plain handler, the tally, the new once-handler and its remover; the
    // first once-subscription went at value 1.
    ASSERT_EQ(Channel<P>::chainLength(), 4u);

    doomed.reset();  // gone, still subscribed twice (once plainly, once with its remover)
    engine::CapturedLog log;
    Channel<P>::Trigger(P{2});
    EXPECT_EQ(after, 2) << "the others still hear it";
    EXPECT_TRUE(log.contains("destroyed without unsubscribing"));
    EXPECT_EQ(Channel<P>::chainLength(), 1u) << "both of its subscriptions are dropped, the remover too";
    // Clears the first report, so that the next check sees only what value 3 adds.
    log.clear();
    Channel<P>::Trigger(P{3});
    EXPECT_EQ(after, 3);
    EXPECT_FALSE(log.contains("destroyed")) << "reported once";
    Channel<P>::unsubscribe(Channel<P>::Delegate::of<&Tally::on>(&tally));
}

}  // namespace
