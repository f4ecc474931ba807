/*
 * Moves record text between the settings store and the load and save templates, which handle the
 * XML themselves. A sealed text is opened with the installation key before it is parsed, and one
 * that does not read whole is first copied under a numbered key. Protected saves seal the text
 * before the store sees it. No state is held between calls: functions that touch the store look up
 * the current one each time. For a protected slot the order matters: the sealed text goes in
 * first, then the log is folded.
 */
#include "io/SaveSlot.h"

#include <algorithm>
#include <utility>

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/crypto/KeyProvider.h"
#include "engine/crypto/SecretBox.h"
#include "engine/store/SettingsStore.h"

namespace saveslot {

namespace {

engine::crypto::KeyResult installationKey(const engine::SettingsStore& store) {
    return engine::crypto::installationKey(store.folder());
}

}  // namespace

// An empty key counts as having no slot. A slot holding an empty text still comes back as a value,
// so load can tell it from an absent one.
std::optional<std::string> storedText(std::string_view key) {
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    if (key.empty() || !store) return std::nullopt;
    return store->get(key);
}

bool isSealed(std::string_view text) { return engine::crypto::SecretBox::isSealed(text); }

namespace {

/// The number of a damaged copy's key: 1 for key + ".damaged", n for ".damaged.n"; 0 when
/// `copyKey` is no copy of `key`.
long copyNumber(std::string_view key, std::string_view copyKey) {
    const std::string base = std::string(key) + std::string(kDamagedSuffix);
    if (copyKey == base) return 1;
    // The dot keeps out keys that merely share the prefix: for "wallet", "wallet.damaged.12" gives
    // 12 but "wallet.damagedOld" gives 0.
    if (!copyKey.starts_with(base + ".")) return 0;
    const std::string_view digits = copyKey.substr(base.size() + 1);
    long n = 0;
    for (const char c : digits) {
        // The limit is tested before the multiplication, so n is at most 100,000,000 there and the
        // result at most 1,000,000,009, which fits even a 32-bit long.
        if (c < '0' || c > '9' || n > 100'000'000) return 0;
        n = n * 10 + (c - '0');
    }
    return digits.empty() || digits.front() == '0' ? 0 : n;
}

std::string copyKey(std::string_view key, long number) {
    const std::string base = std::string(key) + std::string(kDamagedSuffix);
    return number == 1 ? base : base + "." + std::to_string(number);
}

/// The changes that keep `text` as the newest copy of `key` and drop copies beyond the last
/// five; empty when one of the kept copies already holds that text (`keptAs` names it).
std::vector<engine::SettingsStore::Change> keepAsideChanges(const engine::SettingsStore& store, std::string_view key,
                                                            const std::string& text, std::string& keptAs) {
    std::vector<std::pair<long, std::string>> copies;
    for (std::string& found : store.keysStartingWith(std::string(key) + std::string(kDamagedSuffix)))
        if (const long n = copyNumber(key, found)) copies.emplace_back(n, std::move(found));
    // Sorting by number, not by name, puts ".damaged.10" after ".damaged.9", so the oldest copy is
    // first and the newest last.
    std::sort(copies.begin(), copies.end());
    // keepDamaged does not change the slot, so the same damage can turn up at the next load;
    // without this check repeats would push older copies out.
    for (const auto& [n, found] : copies)
        if (store.get(found) == text) {
            keptAs = found;
            return {};
        }
    // Counting on from the highest number, not filling gaps, keeps number order equal to age:
    // after copies 3 to 7 comes 8.
    const long next = copies.empty() ? 1 : copies.back().first + 1;
    keptAs = copyKey(key, next);
    std::vector<engine::SettingsStore::Change> changes{{keptAs, text}};
    const std::size_t keep = kDamagedCopies - 1;  // besides the new one
    // With five copies and room for four besides the new one, only index 0 meets 0 + 4 < 5 and is
    // removed. Subtracting keep from the size instead would wrap around when there are fewer than
    // four copies.
    for (std::size_t i = 0; i + keep < copies.size(); ++i) changes.push_back({copies[i].second, std::nullopt});
    return changes;
}

void warnKept(std::string_view key, std::string_view reason, bool kept, const std::string& keptAs, GoesOn goesOn,
              std::string_view slotNote = {}) {
    engine::Log::warning("save slot \"" + std::string(key) + "\" could not be read (" + std::string(reason) + "); " +
                         (kept ? "its text is kept under \"" + keptAs + "\"" : std::string("it could not be kept")) +
                         std::string(slotNote) +
                         (goesOn == GoesOn::Fresh ? " and a fresh record is used"
                                                  : " and the fields that read are used, the others at their defaults"));
}

}  // namespace

void keepDamaged(std::string_view key, const std::string& text, std::string_view reason, GoesOn goesOn) {
    engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) return;
    std::string keptAs;
    const std::vector<engine::SettingsStore::Change> changes = keepAsideChanges(*store, key, text, keptAs);
    // No changes means the text is already kept, which counts as success without a write.
    warnKept(key, reason, changes.empty() || store->apply(changes), keptAs, goesOn);
}

std::vector<std::string> damagedCopies(std::string_view key) {
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) return {};
    std::vector<std::pair<long, std::string>> copies;
    for (std::string& found : store->keysStartingWith(std::string(key) + std::string(kDamagedSuffix)))
        if (const long n = copyNumber(key, found)) copies.emplace_back(n, std::move(found));
    std::sort(copies.begin(), copies.end());
    std::vector<std::string> keys;
    for (auto& [n, found] : copies) keys.push_back(std::move(found));
    return keys;
}

void keepDamagedProtected(std::string_view key, const std::string& plain, std::string_view reason,
                          const std::optional<std::string>& replacement) {
    engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) return;
    const engine::crypto::KeyResult secret = installationKey(*store);
    // Without a key a copy could only be written in clear, so neither the copy nor the replacement
    // is made, and a later load can try again.
    if (!secret.key) {
        engine::Log::warning("save slot \"" + std::string(key) + "\" could not be read (" + std::string(reason) +
                             "); with no key to seal a copy (" + secret.error + "), its text is left as it is");
        return;
    }
    const engine::crypto::SecretBox box(*secret.key);
    std::string keptAs;
    std::vector<engine::SettingsStore::Change> changes = keepAsideChanges(*store, key, box.seal(plain), keptAs);
    // Added even when the text was already kept, so the slot is still replaced or removed. It
    // shares one apply with the copy, so the damaged text leaves the slot only if its copy lands
    // too.
    changes.push_back({std::string(key), replacement ? std::optional<std::string>(box.seal(*replacement)) : std::nullopt});
    const bool kept = store->apply(changes);
    if (kept) foldStoreLog(key);
    warnKept(key, reason, kept, keptAs, replacement ? GoesOn::WhatRead : GoesOn::Fresh,
             kept ? (replacement ? ", the slot is sealed" : ", the slot is removed") : "");
}

bool retryUnsaved() {
    engine::SettingsStore* const store = engine::SettingsStore::current();
    return !store || store->retry();
}

void warnReplaced(std::string_view key, std::string_view what) {
    engine::Log::warning("save slot \"" + std::string(key) + "\": " + std::string(what));
}

void warnEmpty(std::string_view key) {
    engine::Log::warning("save slot \"" + std::string(key) + "\" holds an empty text; a fresh record is used");
}

namespace {

/// The name of the record element of `text` when it holds nothing; absent otherwise.
std::optional<std::string> emptyRecordName(std::string_view text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) return std::nullopt;
    const pugi::xml_node record = document.document_element();
    // Default parsing drops text made of spaces alone, so "<Wallet> </Wallet>" counts as empty
    // too.
    if (!record || record.first_child()) return std::nullopt;
    return std::string(record.name());
}

}  // namespace

void warnIfNoFields(std::string_view key, std::string_view text, std::string_view fresh) {
    const std::optional<std::string> name = emptyRecordName(text);
    // If a fresh record writes no fields either, for instance because all are absent optionals, an
    // empty element is its normal form and needs no warning.
    if (!name || emptyRecordName(fresh)) return;
    engine::Log::warning("save slot \"" + std::string(key) + "\" holds an empty <" + *name +
                         "> record; every field takes its default");
}

void foldStoreLog(std::string_view key) {
    engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) return;
    store->checkpoint();
    // A copy made before the record was sealed, in this run or one a kill cut short.
    if (const std::optional<std::string> copied = store->copiedValue(key); copied && !isSealed(*copied))
        store->writeCopy();
}

std::string describeProblems(const std::vector<std::string>& problems) {
    constexpr std::size_t kShown = 3;
    std::string text;
    // Five problems a to e come out as "a; b; c; and 2 more".
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) text += (i ? "; " : "") + problems[i];
    if (problems.size() > kShown) text += "; and " + std::to_string(problems.size() - kShown) + " more";
    return text;
}

Unsealed unseal(const std::string& sealed) {
    Unsealed result;
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) {
        result.error = "no settings store is open";
        return result;
    }
    const engine::crypto::KeyResult key = installationKey(*store);
    if (!key.key) {
        result.error = key.error;
        engine::Log::warning("save slot: a protected record cannot be opened now: " + key.error);
        return result;
    }
    // Set before opening, so a text that fails to open is told from a missing key: loadProtected
    // copies the first aside and leaves the second alone.
    result.keyAvailable = true;
    result.plain = engine::crypto::SecretBox(*key.key).open(sealed);
    return result;
}

bool storeSealed(std::string_view key, const std::string& plain) {
    engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) {
        engine::Log::warning("save store: no settings store is open; \"" + std::string(key) + "\" was not saved");
        return false;
    }
    const engine::crypto::KeyResult secret = installationKey(*store);
    // Both failures return before anything reaches the store, so the plain text is never written
    // as a fallback. loadProtected folds the log only when this function returns true.
    if (!secret.key) {
        engine::Log::error("save slot \"" + std::string(key) + "\" was not saved: no key to protect it (" +
                           secret.error + ")");
        return false;
    }
    return store->set(key, engine::crypto::SecretBox(*secret.key).seal(plain));
}

}  // namespace saveslot
