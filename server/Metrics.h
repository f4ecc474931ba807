#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace server {

/// The operations addresses (labelled by name in the metrics, served by HttpServer).
inline constexpr std::string_view healthPath = "/healthz";
inline constexpr std::string_view readyPath = "/readyz";
inline constexpr std::string_view metricsPath = "/metrics";

/// The server's counters, written as Prometheus text by `GET /metrics`. Thread-safe.
class Metrics {
public:
    /// Upper bounds (seconds) of the request duration histogram's buckets.
    static constexpr std::array<double, 12> latencyBuckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                           0.1,   0.25,   0.5,   1.0,  2.5,   10.0};

    /// One answered request: its path (unknown paths count as "other"), HTTP status and duration.
    void countRequest(std::string_view path, int status, double seconds);
    /// A request or connection a limit refused; `kind` names the limit ("connections_per_address").
    void countRefusal(std::string_view kind);
    /// A request that failed on the database.
    void countDatabaseError();
    /// A run queued ("queued") or finished by a verifier ("verified", "refused", "failed").
    void countRun(std::string_view state);
    /// One replay played by a verifier, and how long it took.
    void countVerification(double seconds);
    void connectionOpened() { ++openConnections_; }
    void connectionClosed() { --openConnections_; }

    /// The Prometheus text exposition of every counter.
    std::string text() const;

    /// Counts by one label's value.
    using Counts = std::map<std::string, std::uint64_t, std::less<>>;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::array<std::uint64_t, latencyBuckets.size()> bucketCounts_{};
    std::uint64_t latencyCount_ = 0;
    double latencySum_ = 0;
    Counts refusals_;
    Counts runs_;
    std::uint64_t verifications_ = 0;
    double verificationSeconds_ = 0;
    std::atomic<std::uint64_t> databaseErrors_{0};
    std::atomic<std::int64_t> openConnections_{0};
};

}  // namespace server
