/*
 * Works through the queue of sent runs: takes one under a lease, plays its replay in the sandbox,
 * and stores the outcome with the boards it counts for. run() repeats verifyOne() and pauses when
 * the queue is empty or something threw; stop() ends the loop from another thread. The lease and
 * the attempt count in the store are what let several verifiers share a queue and recover a run
 * whose verifier died.
 */
#include "server/RunVerifier.h"

#include <iostream>

#include "server/BoardPeriods.h"

namespace server {

RunVerifier::RunVerifier(Store& store, Metrics& metrics, VerifierSettings settings)
    : store_(store), metrics_(metrics), settings_(std::move(settings)) {}

std::int64_t RunVerifier::now() const {
    if (settings_.clock) return settings_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool RunVerifier::verifyOne() {
    // The lease has to outlast the longest play, or a second verifier would take a run still being
    // played. A wall limit of 20.5 s rounds up to 21 and gives 81 s.
    const std::int64_t lease = settings_.leaseSeconds > 0
                                   ? settings_.leaseSeconds
                                   : std::chrono::ceil<std::chrono::seconds>(settings_.sandbox.limits.wall).count() + 60;
    const std::optional<QueuedRun> run = store_.takeRun(now(), lease);
    if (!run) return false;
    // takeRun has already counted this take: with 3 attempts allowed, the fourth take ends here
    // without playing.
    if (run->attempts > settings_.attempts) {  // its verifiers died while playing it, every time
        std::cerr << "runner-server: run " << run->id << " failed: taken " << run->attempts - 1 << " times, never finished"
                  << std::endl;
        // finishRun returns false when the run was already finished elsewhere, and it is then not
        // counted twice.
        if (store_.finishRun({.id = run->id, .state = runFailed, .meter = 0, .now = now(), .boards = {}}))
            metrics_.countRun(runFailed);
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    const PlayResult played = playReplay(settings_.sandbox, run->replay);
    metrics_.countVerification(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // A failed play does not reach the exchange, so the line waits for the first play that got
    // through.
    if (played.outcome != PlayOutcome::failed && !networkSaid_.exchange(true))
        std::cerr << "runner-server: replays play off the network: "
                  << (played.network.ownNamespace ? "in a network namespace of their own, " : "no network namespace allowed here, ")
                  << (played.network.filtered ? "inet sockets refused by a seccomp filter" : "NO seccomp filter") << std::endl;

    // Refused is the starting point, so an outcome other than verified or failed stays refused.
    FinishedRun finished{.id = run->id, .state = runRefused, .meter = 0, .now = now(), .boards = {}};
    if (played.outcome == PlayOutcome::verified) {
        finished.state = runVerified;
        finished.meter = played.meter;
        // The time sent decides the boards, so a wait in the queue does not move a run to a later
        // period.
        finished.boards = boardsOfRun(run->sentAt);
    } else if (played.outcome == PlayOutcome::failed) {
        finished.state = runFailed;
    }
    std::cerr << "runner-server: run " << run->id << " " << outcomeText(played.outcome);
    if (played.outcome == PlayOutcome::verified) std::cerr << " (" << played.meter << " m)";
    else std::cerr << ": " << played.detail;
    std::cerr << std::endl;
    // Nothing is stored, so the run stays queued under its lease. With 3 attempts the first two
    // failures leave here and the third is stored as failed.
    if (finished.state == runFailed && run->attempts < settings_.attempts) {
        metrics_.countRun(runFailed);  // taken again once its lease runs out
        return true;
    }
    if (store_.finishRun(finished)) metrics_.countRun(finished.state);
    return true;
}

void RunVerifier::run() {
    while (!stopping_) {
        // Stays false when verifyOne throws, so a store that keeps failing is retried after the
        // pause, not in a tight loop.
        bool played = false;
        try {
            played = verifyOne();
        } catch (const std::exception& problem) {
            if (dynamic_cast<const StoreError*>(&problem)) metrics_.countDatabaseError();
            std::cerr << "runner-server: the verifier failed: " << problem.what() << std::endl;
        }
        if (played) continue;
        std::unique_lock lock(mutex_);
        stopped_.wait_for(lock, settings_.idlePause, [this] { return stopping_.load(); });
    }
}

void RunVerifier::stop() {
    {
        // Setting the flag under the mutex keeps it from falling between the waiter's test and its
        // sleep, where the notification would be lost.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

}  // namespace server
