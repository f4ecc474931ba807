#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/Answer.h"
#include "server/FairPlaces.h"
#include "server/RateLimiter.h"
#include "server/Secrets.h"
#include "server/Store.h"

namespace server {

/// How many attempts pass before "too many attempts", per window.
struct Limits {
    int loginFailuresPerAccount = 5;
    int loginFailuresPerAddress = 30;
    std::int64_t loginWindowSeconds = 15 * 60;
    int registrationsPerAddress = 10;
    std::int64_t registrationWindowSeconds = 60 * 60;
};

struct RequestSettings {
    std::string checksum;  ///< the nine digits every request must carry
    PasswordCost passwordCost = interactiveCost();
    Limits limits;
    std::int64_t tokenLifetimeSeconds = 90LL * 24 * 60 * 60;
    long long questValueCap = 1'000'000;  ///< the most one upload may add
    std::function<std::int64_t()> clock;  ///< Unix seconds; the system clock when empty
    /// Password hashes computed at once (each takes the cost's memory); 0: one per core.
    unsigned hashingAtOnce = 0;
};

/// An answer and the HTTP status it goes with (the game reads only the body).
struct Reply {
    int httpStatus = 200;
    protocol::Answer answer;
};

/// The three requests, from form body to answer, independent of HTTP. `address` is the
/// client's address, for the rate limits. Thread-safe; throws StoreError when storage fails.
class Requests {
public:
    Requests(Store& store, RequestSettings settings);

    Reply login(std::string_view body, const std::string& address);
    Reply registerAccount(std::string_view body, const std::string& address);
    Reply quest(std::string_view body);

    /// Passwords checked against a stored hash (or the decoy) since the start.
    std::uint64_t passwordChecks() const { return passwordChecks_.load(); }

    /// The day (UTC, "2026-12-24") a quest upload at Unix time `now` counts for.
    static std::string utcDay(std::int64_t now);

private:
    std::int64_t now() const;
    Reply signedIn(const StoredAccount& account, std::string_view message);
    std::string hash(std::string_view password);
    bool verify(std::string_view hash, std::string_view password);

    Store& store_;
    const RequestSettings settings_;
    RateLimiter accountFailures_;
    RateLimiter addressFailures_;
    RateLimiter registrations_;
    FairPlaces hashing_;  // bounds the memory and cores the hashes take
    const std::string decoyHash_;  // verified against for unknown names, so they take as long
    std::atomic<std::uint64_t> passwordChecks_ = 0;
};

}  // namespace server
