/*
 * Turns the form bodies of logins, registrations, quest uploads and logouts into replies, and
 * hands run, board and replay requests on to RunRequests. A handler reads its form first and
 * returns the refusal if there is one, then checks the values, takes from a rate limit where it
 * has one, and only then does the costly or lasting work. Login and registration both end in
 * signedIn, which issues the token. Quest uploads are only checked here: the caller applies the
 * HeldUpload to the store and passes the result to questAnswer.
 */
#include "server/Requests.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "protocol/Form.h"
#include "protocol/Requests.h"
#include "protocol/Utf8.h"
#include "server/InputRules.h"
#include "server/Messages.h"
#include "server/Replies.h"
#include "server/UsableCores.h"

namespace server {

namespace {

/// An upload's id: 16 to 64 of A-Z a-z 0-9 "_" "-".
bool validRequestId(const std::string_view id) {
    return id.size() >= 16 && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](const char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
           });
}

/// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t year, const unsigned month, const unsigned day) {
    // January and February count as months of the year before, so a year runs from March and the
    // leap day falls at its very end.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months count from March = 0, and (153 * m + 2) / 5 gives the days before month m: April is m
    // = 1, so 155 / 5 = 31.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 2000-03-01 the era is 5 and dayOfEra is 0, so the result is 730485 - 719468 = 11017.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

/// The day number of "YYYY-MM-DD" (a real date of the years 2000 to 2999), or nothing.
std::optional<std::int64_t> dayNumber(const std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<long long> year = decimalIn(text.substr(0, 4), 2000, 2999);
    const std::optional<long long> month = decimalIn(text.substr(5, 2), 1, 12);
    const std::optional<long long> day = decimalIn(text.substr(8, 2), 1, 31);
    if (!year || !month || !day) return std::nullopt;
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gets its 29th day only in a leap year: "2024-02-29" passes, while "2023-02-29" and
    // "2100-02-29" give nothing.
    if (*day > lengths[*month - 1] + (*month == 2 && leap)) return std::nullopt;
    return daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
}

constexpr std::int64_t secondsPerDay = 24 * 60 * 60;

}  // namespace

// The initializers after settings_ read the member, because the parameter has been moved from by
// then. The decoy is the hash of a random token that is thrown away, made at the same cost as real
// hashes so that checking it takes as long. The clock given to runs_ captures `this`, so both
// parts share one time source and the object must stay where it was built.
Requests::Requests(Store& store, RequestSettings settings)
    : store_(store),
      settings_(std::move(settings)),
      hashing_(settings_.hashingAtOnce ? settings_.hashingAtOnce : usableCores()),
      decoyHash_(hashPassword(newToken(), settings_.passwordCost)),
      runs_(store, {.checksum = settings_.checksum,
                    .runsPerAccount = settings_.limits.runsPerAccount,
                    .runWindowSeconds = settings_.limits.runWindowSeconds,
                    .boardCacheSeconds = settings_.boardCacheSeconds,
                    .clock = [this] { return now(); }}) {}

std::string Requests::hash(const std::string_view password) {
    return hashing_.run([&] { return hashPassword(password, settings_.passwordCost); });
}

bool Requests::verify(const std::string_view hash, const std::string_view password) {
    ++passwordChecks_;
    return hashing_.run([&] { return verifyPassword(hash, password); });
}

std::int64_t Requests::now() const {
    if (settings_.clock) return settings_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Requests::utcDay(const std::int64_t now) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // Ten characters and the terminating zero fit for four-digit years. gmtime_r fills the
    // caller's own struct, where gmtime would share a static one between threads.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// The token's text leaves only in this reply; the store gets its hash. The same clock reading sets
// the expiry and decides which older tokens have run out.
Reply Requests::signedIn(const StoredAccount& account, const std::string_view message) {
    const std::string token = newToken();
    const std::int64_t at = now();
    store_.addToken(account.id, tokenHash(token), at + settings_.tokenLifetimeSeconds, at, settings_.liveTokensPerAccount);
    return {.httpStatus = 200,
            .answer = {.status = std::string(protocol::statusOk), .message = std::string(message), .token = token, .uid = account.uid}};
}

std::optional<StoredAccount> Requests::findByName(const std::string_view name) {
    // Any name that was ever registrable is looked up, so accounts made before names were
    // composed and checked for invisible characters still open.
    if (!protocol::utf8Length(name) || name.size() > 32 * 4) return std::nullopt;
    const std::string key = nameKey(name);
    // The composed key is tried first. The uncomposed one costs a second lookup only when it
    // differs, which is how an account stored under the older key is still found.
    if (std::optional<StoredAccount> account = store_.findAccount(key)) return account;
    const std::string uncomposed = uncomposedNameKey(name);
    if (uncomposed != key) return store_.findAccount(uncomposed);
    return std::nullopt;
}

// Takes the address, pair and name counters in turn, then checks the password, then undoes the
// counting on success. A wrong password leaves all three counts standing, which is what makes them
// failure counts.
Reply Requests::login(const std::string_view body, const std::string& address) {
    const Fields form = readForm(body, protocol::loginFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::string& name = form.values[0];
    const std::string& password = form.values[1];
    const std::string key = nameKey(name);
    const std::int64_t at = now();
    const Limits& limits = settings_.limits;

    // Every attempt is counted as a failure before its password is checked, and given back
    // when it succeeds: guesses sent at once cannot all pass a limit.
    AttemptCounters& counters = store_.counters();
    const std::string byAddress = "login address " + address;
    const std::string byPair = "login pair " + key + " " + address;
    const std::string byName = "login name " + key;
    std::vector<std::string> taken;
    // Gives back just what this request has taken so far, so an attempt turned away by a limit
    // does not also count as a failed password.
    const auto refuse = [&] {
        for (const std::string& counter : taken) counters.giveBack(counter);
        return tooMany();
    };
    if (!counters.take(byAddress, limits.loginFailuresPerAddress, limits.loginWindowSeconds, at)) return refuse();
    taken.push_back(byAddress);
    if (!counters.take(byPair, limits.loginFailuresPerNameAndAddress, limits.loginWindowSeconds, at)) return refuse();
    taken.push_back(byPair);
    // With the largest int as its limit this counter serves to count, not to refuse: a name's
    // total over all addresses slows tries down but does not block them.
    const int nameFailures = counters.take(byName, std::numeric_limits<int>::max(), limits.loginWindowSeconds, at).value_or(0);
    taken.push_back(byName);
    if (nameFailures > limits.loginFailuresPerAccount) {
        // With the default limit of 20, the 21st failure gives over = 1 and a pause of 1 s, the
        // 23rd gives 4 s, and the 27th would give 64 s but is cut to the cap of 60. Holding `over`
        // at 31 keeps the shift at 30 or less, however many failures pile up.
        const int over = std::min(nameFailures - limits.loginFailuresPerAccount, 31);
        const std::int64_t pause = std::min(limits.loginBackoffCapSeconds, std::int64_t{1} << (over - 1));
        // One try per pause, the pause itself being the counter's window. The key holds the
        // address too, so tries made elsewhere do not use up this client's turn.
        if (!counters.take("login pace " + key + " " + address, 1, pause, at)) return refuse();
    }

    const std::optional<StoredAccount> account = findByName(name);
    // verify must stay on the left of &&: an unknown name then costs a full hash check as well,
    // and the missing account makes the result false whatever the decoy gave.
    const bool matches = verify(account ? account->passwordHash : decoyHash_, password) && account;
    // An unknown name and a wrong password get the same message, so the answer does not tell which
    // names exist.
    if (!matches) return refused(messages::wrongLogin);
    counters.giveBack(byAddress);
    counters.giveBack(byName);
    // Cleared rather than given back: one success wipes this client's earlier misses for this
    // name, while the address and name counters lose only the present attempt.
    counters.clear(byPair);
    // Tested after the password, so only someone who knows it learns of the ban.
    if (account->banned) return refused(messages::banned);
    return signedIn(*account, messages::signedIn);
}

Reply Requests::registerAccount(const std::string_view body, const std::string& address) {
    const Fields form = readForm(body, protocol::registerFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::string& typed = form.values[0];
    const std::string& password = form.values[1];
    const std::string& email = form.values[2];
    if (!validName(typed)) return refused(messages::badName);
    if (!validPassword(password)) return refused(messages::badPassword);
    if (!validEmail(email)) return refused(messages::badEmail);
    const std::int64_t at = now();
    const Limits& limits = settings_.limits;
    // Taken after the field checks, so a mistyped form does not use up the address's allowance; a
    // name that turns out to be taken does.
    if (!store_.counters().take("register address " + address, limits.registrationsPerAddress,
                                limits.registrationWindowSeconds, at))
        return tooMany();

    const std::string name = composed(typed).value_or(typed);
    NewAccount account{.uid = {}, .name = name, .nameKey = nameKey(name), .passwordHash = {}, .email = email, .createdAt = at};
    // Looked up before hashing, to spare the cost for a name already in use. It also finds
    // accounts under the uncomposed key, which the store's conflict on the new key would not
    // catch.
    if (findByName(typed)) return refused(messages::nameTaken);
    account.passwordHash = hash(password);
    for (int attempt = 0;; ++attempt) {
        account.uid = newUid();
        try {
            const std::optional<std::int64_t> id = store_.createAccount(account);
            if (!id) return refused(messages::nameTaken);  // registered meanwhile by another request
            return signedIn({.id = *id, .uid = account.uid, .passwordHash = {}, .banned = false}, messages::registered);
        } catch (const UidTaken&) {
            // Another uid is drawn after a clash, for attempts 0 to 3; the fourth clash in a row
            // goes up to the caller.
            if (attempt == 3) throw;
        }
    }
}

std::variant<Reply, HeldUpload> Requests::checkQuest(const std::string_view body) {
    // The game's form carries the upload's id and day; older games send the first four fields.
    const bool withRequest = protocol::readFields(body, protocol::questRequestFields).problem == protocol::FormProblem::none;
    const Fields form = readForm(body, withRequest ? std::span<const std::string_view>(protocol::questRequestFields)
                                                   : std::span<const std::string_view>(protocol::questFields),
                                 settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::optional<long long> id = decimalIn(form.values[1], 1, protocol::questCount);
    const std::optional<long long> value = decimalIn(form.values[2], 0, settings_.questValueCap);
    if (!id || !value) return refused(messages::badQuest);
    const std::int64_t at = now();
    // Whole days since 1970: 1700000000 / 86400 gives 19675, which is 2023-11-14. Dates from 19674
    // to 19676 are then accepted as sent, and one outside that range is replaced, not refused.
    std::int64_t bookedOn = at / secondsPerDay;
    if (withRequest) {
        const std::optional<std::int64_t> day = dayNumber(form.values[5]);
        if (!validRequestId(form.values[4]) || !day) return refused(messages::badRequest);
        // The player's own date, a day either side of the server's (time zones); else today.
        if (*day >= bookedOn - 1 && *day <= bookedOn + 1) bookedOn = *day;
    }
    std::string token = tokenHash(form.values[0]);
    const Limits& limits = settings_.limits;
    // Counted per token hash before the store has been asked about the token, so uploads with an
    // unknown token are held back too and cost no database work.
    if (!uploads_.take(token, limits.questUploadsPerToken, limits.questWindowSeconds, at)) return tooMany();
    // An empty request id marks the older form, and the store then adds the value without looking
    // for a repeat.
    return HeldUpload{.tokenHash = std::move(token), .now = at, .quest = static_cast<int>(*id), .day = utcDay(bookedOn * secondsPerDay),
                      .value = *value, .request = withRequest ? form.values[4] : std::string()};
}

Reply Requests::questAnswer(const UploadResult result) {
    if (result == UploadResult::signedOut) return signedOutAnswer();
    return answered(protocol::statusOk, messages::questSaved, 200);  // a repeat was applied before: same answer
}

Reply Requests::logout(const std::string_view body) {
    const Fields form = readForm(body, protocol::logoutFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    if (!store_.endToken(tokenHash(form.values[0]), now())) return signedOutAnswer();
    return answered(protocol::statusOk, messages::signedOut, 200);
}

}  // namespace server
