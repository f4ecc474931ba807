/*
 * Collects the server's counts and writes them out in the Prometheus text format. The count
 * methods add to running totals as events happen, and text() renders the totals as they stand;
 * nothing here resets them, so a reader gets rates by comparing two readings. The maps, latency
 * figures and verification figures share mutex_, while databaseErrors_ is raised without it and
 * read with load().
 */
#include "server/Metrics.h"

#include <cstdio>

#include "protocol/Requests.h"

namespace server {

namespace {

/// The label of a path: the served ones by name, anything else "other" (no unbounded labels).
std::string pathLabel(const std::string_view path) {
    // A path that is served but absent from this list is counted as "other", so a new route needs
    // its entry here.
    for (const std::string_view known : {protocol::loginPath, protocol::registerPath, protocol::questPath,
                                         protocol::logoutPath, protocol::runPath, protocol::leaderboardPath,
                                         protocol::replayPath, healthPath, readyPath, metricsPath})
        if (path == known) return std::string(path);
    return "other";
}

void countOne(Metrics::Counts& counts, const std::string_view key) {
    // Looks the key up as a view and builds a std::string only for one not seen before, which
    // starts at 1.
    if (const auto it = counts.find(key); it != counts.end()) ++it->second;
    else counts.emplace(std::string(key), 1);
}

std::string labelledCounter(const std::string& name, const std::string& help, const std::string& label,
                            const Metrics::Counts& counts) {
    std::string out = "# HELP " + name + " " + help + "\n# TYPE " + name + " counter\n";
    // Keys go between the quotes unescaped, so a refusal kind or run state must not contain a
    // quote, backslash or line break. With no counts yet, the HELP and TYPE lines are still
    // written.
    for (const auto& [key, count] : counts) out += name + "{" + label + "=\"" + key + "\"} " + std::to_string(count) + "\n";
    return out;
}

std::string number(const double value) {
    char text[32];
    // At most nine significant digits, without trailing zeros: 0.25 gives "0.25". The longest
    // result, exponent included, fits well within 32 characters.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

void Metrics::countRequest(const std::string_view path, const int status, const double seconds) {
    std::string label = pathLabel(path);
    const std::lock_guard lock(mutex_);
    ++requests_[{std::move(label), status}];
    // Histogram buckets are cumulative: a time is counted in each bucket whose bound it does not
    // exceed. With bounds of 0.1, 0.5 and 1, say, 0.3 seconds would add to the last two. A time
    // above every bound raises latencyCount_ alone, which text() writes as the +Inf bucket.
    for (std::size_t i = 0; i < latencyBuckets.size(); ++i)
        if (seconds <= latencyBuckets[i]) ++bucketCounts_[i];
    ++latencyCount_;
    latencySum_ += seconds;
}

void Metrics::countRefusal(const std::string_view kind) {
    const std::lock_guard lock(mutex_);
    countOne(refusals_, kind);
}

void Metrics::countDatabaseError() { ++databaseErrors_; }

void Metrics::countRun(const std::string_view state) {
    const std::lock_guard lock(mutex_);
    countOne(runs_, state);
}

void Metrics::countVerification(const double seconds) {
    const std::lock_guard lock(mutex_);
    // Both figures change under one lock, so text() cannot show a verification without its
    // seconds.
    ++verifications_;
    verificationSeconds_ += seconds;
}

std::string Metrics::text() const {
    std::string out;
    // Held until the text is complete, so the buckets, sum and count of one reading belong
    // together.
    const std::lock_guard lock(mutex_);
    out += "# HELP runner_requests_total Requests answered, by path and HTTP status.\n"
           "# TYPE runner_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out += "runner_requests_total{path=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
               std::to_string(count) + "\n";
    out += "# HELP runner_request_duration_seconds Time from a request's last byte to its answer.\n"
           "# TYPE runner_request_duration_seconds histogram\n";
    for (std::size_t i = 0; i < latencyBuckets.size(); ++i)
        out += "runner_request_duration_seconds_bucket{le=\"" + number(latencyBuckets[i]) + "\"} " +
               std::to_string(bucketCounts_[i]) + "\n";
    out += "runner_request_duration_seconds_bucket{le=\"+Inf\"} " + std::to_string(latencyCount_) + "\n";
    out += "runner_request_duration_seconds_sum " + number(latencySum_) + "\n";
    out += "runner_request_duration_seconds_count " + std::to_string(latencyCount_) + "\n";
    out += "# HELP runner_open_connections Client connections open now.\n"
           "# TYPE runner_open_connections gauge\n"
           "runner_open_connections " + std::to_string(openConnections_.load()) + "\n";
    out += labelledCounter("runner_refusals_total", "Requests and connections a limit refused, by limit.", "kind", refusals_);
    out += "# HELP runner_database_errors_total Requests that failed on the database.\n"
           "# TYPE runner_database_errors_total counter\n"
           "runner_database_errors_total " + std::to_string(databaseErrors_.load()) + "\n";
    out += labelledCounter("runner_runs_total", "Runs queued by this process, and runs its verifier finished, by state.",
                           "state", runs_);
    out += "# HELP runner_verification_seconds Time this process's verifier spent playing replays.\n"
           "# TYPE runner_verification_seconds summary\n"
           "runner_verification_seconds_sum " + number(verificationSeconds_) + "\n"
           "runner_verification_seconds_count " + std::to_string(verifications_) + "\n";
    return out;
}

}  // namespace server
