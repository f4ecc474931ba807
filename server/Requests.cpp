#include "server/Requests.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <ctime>

#include "protocol/Form.h"
#include "protocol/Requests.h"
#include "server/InputRules.h"
#include "server/Messages.h"
#include "server/UsableCores.h"

namespace server {

namespace {

Reply refused(const std::string_view message, const int httpStatus = 400) {
    return {.httpStatus = httpStatus,
            .answer = {.status = std::string(protocol::statusRefused), .message = std::string(message), .token = {}, .uid = {}}};
}

Reply tooMany() { return refused(messages::tooMany, 429); }

/// The fields, or the refusal for a malformed form or a wrong checksum.
struct Fields {
    std::vector<std::string> values;
    std::optional<Reply> refusal;
};

Fields readForm(const std::string_view body, const std::span<const std::string_view> names,
                const std::string& checksum) {
    protocol::FieldsRead read = protocol::readFields(body, names);
    if (read.problem != protocol::FormProblem::none) return {.values = {}, .refusal = refused(messages::badRequest)};
    if (read.values.back() != checksum) return {.values = {}, .refusal = refused(messages::wrongChecksum)};
    return {.values = std::move(read.values), .refusal = {}};
}

}  // namespace

Requests::Requests(Store& store, RequestSettings settings)
    : store_(store),
      settings_(std::move(settings)),
      accountFailures_(settings_.limits.loginFailuresPerAccount, settings_.limits.loginWindowSeconds),
      addressFailures_(settings_.limits.loginFailuresPerAddress, settings_.limits.loginWindowSeconds),
      registrations_(settings_.limits.registrationsPerAddress, settings_.limits.registrationWindowSeconds),
      hashing_(settings_.hashingAtOnce ? settings_.hashingAtOnce : usableCores()),
      decoyHash_(hashPassword(newToken(), settings_.passwordCost)) {}

std::string Requests::hash(const std::string_view password) {
    const FairPlaces::Place place(hashing_);
    return hashPassword(password, settings_.passwordCost);
}

bool Requests::verify(const std::string_view hash, const std::string_view password) {
    const FairPlaces::Place place(hashing_);
    return verifyPassword(hash, password);
}

std::int64_t Requests::now() const {
    if (settings_.clock) return settings_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Requests::utcDay(const std::int64_t now) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

Reply Requests::signedIn(const StoredAccount& account, const std::string_view message) {
    const std::string token = newToken();
    const std::int64_t at = now();
    store_.addToken(account.id, tokenHash(token), at + settings_.tokenLifetimeSeconds, at);
    return {.httpStatus = 200,
            .answer = {.status = std::string(protocol::statusOk), .message = std::string(message), .token = token, .uid = account.uid}};
}

Reply Requests::login(const std::string_view body, const std::string& address) {
    const Fields form = readForm(body, protocol::loginFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::string& name = form.values[0];
    const std::string& password = form.values[1];
    const std::string key = nameKey(name);
    const std::int64_t at = now();
    if (addressFailures_.blocked(address, at) || accountFailures_.blocked(key, at)) return tooMany();

    const std::optional<StoredAccount> account = validName(name) ? store_.findAccount(key) : std::nullopt;
    const bool matches = verify(account ? account->passwordHash : decoyHash_, password) && account;
    if (!matches) {
        addressFailures_.record(address, at);
        accountFailures_.record(key, at);
        return refused(messages::wrongLogin);
    }
    accountFailures_.clear(key);
    return signedIn(*account, messages::signedIn);
}

Reply Requests::registerAccount(const std::string_view body, const std::string& address) {
    const Fields form = readForm(body, protocol::registerFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::string& name = form.values[0];
    const std::string& password = form.values[1];
    const std::string& email = form.values[2];
    if (!validName(name)) return refused(messages::badName);
    if (!validPassword(password)) return refused(messages::badPassword);
    if (!validEmail(email)) return refused(messages::badEmail);
    const std::int64_t at = now();
    if (!registrations_.take(address, at)) return tooMany();

    NewAccount account{.uid = {}, .name = name, .nameKey = nameKey(name), .passwordHash = {}, .email = email, .createdAt = at};
    if (store_.findAccount(account.nameKey)) return refused(messages::nameTaken);
    account.passwordHash = hash(password);
    for (int attempt = 0;; ++attempt) {
        account.uid = newUid();
        try {
            const std::optional<std::int64_t> id = store_.createAccount(account);
            if (!id) return refused(messages::nameTaken);  // registered meanwhile by another request
            return signedIn({.id = *id, .uid = account.uid, .passwordHash = {}}, messages::registered);
        } catch (const UidTaken&) {
            if (attempt == 3) throw;
        }
    }
}

Reply Requests::quest(const std::string_view body) {
    const Fields form = readForm(body, protocol::questFields, settings_.checksum);
    if (form.refusal) return *form.refusal;
    const std::optional<long long> id = decimalIn(form.values[1], 1, protocol::questCount);
    const std::optional<long long> value = decimalIn(form.values[2], 0, settings_.questValueCap);
    if (!id || !value) return refused(messages::badQuest);
    const std::int64_t at = now();
    if (!store_.addQuestProgress(tokenHash(form.values[0]), at, static_cast<int>(*id), utcDay(at), *value))
        return refused(messages::badToken);
    return {.httpStatus = 200,
            .answer = {.status = std::string(protocol::statusOk), .message = std::string(messages::questSaved), .token = {}, .uid = {}}};
}

}  // namespace server
