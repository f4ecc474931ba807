#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "server/HashingThreads.h"
#include "server/RateLimiter.h"
#include "server/Replies.h"
#include "server/RunRequests.h"
#include "server/Secrets.h"
#include "server/Store.h"

namespace server {

/// How many attempts pass before "too many attempts", per window. Failed logins are counted
/// per name and address (a wall: one address guessing at one name), per address, and per
/// name from every address; past the last, each address waits between its tries of that name
/// (1 s, 2 s, 4 s ... up to the cap), so nobody can lock a name's owner out.
struct Limits {
    int loginFailuresPerNameAndAddress = 5;
    int loginFailuresPerAccount = 20;
    int loginFailuresPerAddress = 30;
    std::int64_t loginWindowSeconds = 15 * 60;
    std::int64_t loginBackoffCapSeconds = 60;
    int registrationsPerAddress = 10;
    std::int64_t registrationWindowSeconds = 60 * 60;
    /// Quest uploads per token (the game sends six 0.2 s apart per save, saves back to back).
    int questUploadsPerToken = 60;
    std::int64_t questWindowSeconds = 5;
    /// Runs sent per account (each costs a verifier a replay's play).
    int runsPerAccount = 6;
    std::int64_t runWindowSeconds = 60;
};

struct RequestSettings {
    std::string checksum;  ///< the nine digits every request must carry
    PasswordCost passwordCost = interactiveCost();
    Limits limits;
    std::int64_t tokenLifetimeSeconds = 90LL * 24 * 60 * 60;
    int liveTokensPerAccount = 10;  ///< a new sign-in past this ends the oldest session
    long long questValueCap = 1'000'000;  ///< the most one upload may add
    std::function<std::int64_t()> clock;  ///< Unix seconds; the system clock when empty
    /// Password hashes computed at once (each takes the cost's memory); 0: one per core.
    unsigned hashingAtOnce = 0;
    std::int64_t boardCacheSeconds = 5;  ///< a board's top part is answered from memory this long
};

/// The game's requests, from form body to answer, independent of HTTP. `address` is the
/// client's address, for the rate limits. Thread-safe; throws StoreError when storage fails.
class Requests {
public:
    Requests(Store& store, RequestSettings settings);

    Reply login(std::string_view body, const std::string& address);
    Reply registerAccount(std::string_view body, const std::string& address);
    /// A quest upload's form, checked and rate-limited: the refusal to answer, or the upload to
    /// apply (Store::addQuestProgress), whose result questAnswer turns into the answer.
    std::variant<Reply, HeldUpload> checkQuest(std::string_view body);
    static Reply questAnswer(UploadResult result);
    Reply logout(std::string_view body);
    Reply run(std::string_view body) { return runs_.run(body); }
    Reply leaderboard(std::string_view body) { return runs_.leaderboard(body); }
    Reply replay(std::string_view body) { return runs_.replay(body); }

    /// Passwords checked against a stored hash (or the decoy) since the start.
    std::uint64_t passwordChecks() const { return passwordChecks_.load(); }

    /// The day (UTC, "2026-12-24") a quest upload at Unix time `now` counts for.
    static std::string utcDay(std::int64_t now);

private:
    std::int64_t now() const;
    std::optional<StoredAccount> findByName(std::string_view name);
    Reply signedIn(const StoredAccount& account, std::string_view message);
    std::string hash(std::string_view password);
    bool verify(std::string_view hash, std::string_view password);

    Store& store_;
    const RequestSettings settings_;
    MemoryCounters uploads_;  // per process: a flood guard, not a count anything relies on
    HashingThreads hashing_;  // bounds the memory and cores the hashes take, at the lowest priority
    const std::string decoyHash_;  // verified against for unknown names, so they take as long
    std::atomic<std::uint64_t> passwordChecks_ = 0;
    RunRequests runs_;
};

}  // namespace server
