#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "server/Metrics.h"
#include "server/ReplaySandbox.h"
#include "server/Store.h"

namespace server {

struct VerifierSettings {
    SandboxSettings sandbox;
    /// How long a taken run is this verifier's; past it, another takes it (this one died). 0:
    /// the sandbox's wall-clock limit and a minute more.
    std::int64_t leaseSeconds = 0;
    int attempts = 3;  ///< plays that fail (the server's fault) before the run is marked failed
    std::chrono::milliseconds idlePause{250};  ///< between looks at an empty queue
    std::function<std::int64_t()> clock;       ///< Unix seconds; the system clock when empty
};

/// Takes runs from the store's queue and plays each in the sandbox: a verified one enters the
/// boards with its played distance, one that differs or breaks a limit is refused. Any number
/// of verifiers, in any processes, may share one queue.
class RunVerifier {
public:
    RunVerifier(Store& store, Metrics& metrics, VerifierSettings settings);

    /// Takes and plays one run; false when none was waiting.
    bool verifyOne();
    /// Plays runs until stop().
    void run();
    /// From any thread; run() returns after the run in play.
    void stop();

private:
    std::int64_t now() const;

    Store& store_;
    Metrics& metrics_;
    const VerifierSettings settings_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> networkSaid_ = false;  // how the children are kept off the network, said once
    std::mutex mutex_;
    std::condition_variable stopped_;
};

}  // namespace server
