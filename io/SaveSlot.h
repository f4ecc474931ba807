#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "io/XmlIO.h"

/// How the record owners read and write their settings-store slots.
///
/// A slot whose text does not read whole as its record is not lost: every field that reads
/// is used and the others get their defaults, and the whole text is copied aside before any
/// save can overwrite the slot: to `key + ".damaged"`, then `key + ".damaged.2"`, ".3" and on,
/// the last five copies of a key kept (a text already kept is not kept twice). A warning
/// names the key (never the text).
///
/// A protected slot holds the record sealed with this installation's key (SecretBox, key from
/// KeyProvider for the store's folder). A plain XML record found there is read and at once
/// written back sealed; a damaged plain one is kept aside sealed, and the slot is sealed
/// (with what still read) or removed in the same transaction. Either way the store's log is
/// then folded into its file, so no copy in clear is left in either; a sealed record read
/// folds it too, which finishes the job after a kill in between. Nothing of a protected
/// record's text reaches the log.
namespace saveslot {

inline constexpr std::string_view kDamagedSuffix = ".damaged";
/// How many damaged copies of one key are kept.
inline constexpr std::size_t kDamagedCopies = 5;

/// While one is alive, every record saved reaches the store in one transaction when it ends:
/// a reward's record and the wallet it pays land together or not at all.
class Together {
public:
    Together() : together_(engine::SettingsStore::current()) {}

private:
    engine::SettingsStore::Together together_;
};

/// Writes again what failed to reach the store before; true when nothing is left unsaved.
bool retryUnsaved();

/// Logs that a stored value of `key` could not be used as it was and what took its place
/// (`what` names the field and both values; never a protected record's).
void warnReplaced(std::string_view key, std::string_view what);

/// The record under `key`; absent when there is none, no store is installed, or nothing of
/// the record reads (the text is then kept aside too). An empty text is told in the log.
template <XmlRecord T>
std::optional<T> load(std::string_view key);

/// The record under the protected `key`; absent as for load, and also when this
/// installation's key cannot be had (the stored text is then left as it is).
template <XmlRecord T>
std::optional<T> loadProtected(std::string_view key);

/// Stores `record` sealed under `key`. False when no key or no store could be had (logged;
/// nothing is written, and never the plain text).
template <XmlRecord T>
bool saveProtected(std::string_view key, const T& record);

/// What the owner goes on with after a damaged read, for the warning.
enum class GoesOn { Fresh, WhatRead };

/// Copies the stored text under `key` aside and logs the warning; `reason` must not quote it.
void keepDamaged(std::string_view key, const std::string& text, std::string_view reason, GoesOn goesOn = GoesOn::Fresh);

/// The keys of the damaged copies kept for `key`, oldest first.
std::vector<std::string> damagedCopies(std::string_view key);

/// The stored text under `key` (absent: none, or no store).
std::optional<std::string> storedText(std::string_view key);

/// As keepDamaged for a plain text in a protected slot: the copy is sealed, and in the same
/// transaction the slot becomes `replacement` sealed, or is removed when there is none. With
/// no key to seal with, nothing is copied and the slot is left as it is (logged).
void keepDamagedProtected(std::string_view key, const std::string& plain, std::string_view reason,
                          const std::optional<std::string>& replacement);

/// Folds the store's log into its file (see SettingsStore::checkpoint), and writes the last
/// good copy again when it still holds the protected `key` in clear.
void foldStoreLog(std::string_view key);

/// The problems of a salvaging read, for a warning: the first few, joined.
std::string describeProblems(const std::vector<std::string>& problems);

/// Opens a sealed text with this installation's key. `keyAvailable` is false when the key
/// could not be had (then `error` says why); else `plain` is absent when the text does not open.
struct Unsealed {
    bool keyAvailable = false;
    std::optional<std::string> plain;
    std::string error;
};
Unsealed unseal(const std::string& sealed);
/// Seals and stores `plain` under `key`; false (logged) when there is no key or store.
bool storeSealed(std::string_view key, const std::string& plain);
/// True when `text` is in the sealed form.
bool isSealed(std::string_view text);

/// Logs that the slot `key` holds an empty text and a fresh record is used.
void warnEmpty(std::string_view key);
/// When `text` is a record element with no field in it while a fresh record (`fresh`, as text)
/// writes some, logs that every field of the record under `key` takes its default.
void warnIfNoFields(std::string_view key, std::string_view text, std::string_view fresh);

template <XmlRecord T>
std::optional<T> load(std::string_view key) {
    const std::optional<std::string> text = storedText(key);
    if (!text) return std::nullopt;
    if (text->empty()) {
        warnEmpty(key);
        return std::nullopt;
    }
    std::optional<Salvaged<T>> read = salvageXml<T>(*text);
    if (!read) {
        keepDamaged(key, *text, "it holds no <" + std::string(T::kName) + "> record");
        return std::nullopt;
    }
    if (!read->problems.empty()) keepDamaged(key, *text, describeProblems(read->problems), GoesOn::WhatRead);
    else warnIfNoFields(key, *text, toXml(T{}));
    return std::move(read->record);
}

template <XmlRecord T>
std::optional<T> loadProtected(std::string_view key) {
    const std::optional<std::string> text = storedText(key);
    if (!text) return std::nullopt;
    if (text->empty()) {
        warnEmpty(key);
        return std::nullopt;
    }
    if (!isSealed(*text)) {
        std::optional<Salvaged<T>> read = salvageXml<T>(*text);
        if (read && read->problems.empty()) {
            // A plain record stays plain no longer than this, in the log neither.
            if (saveProtected(key, read->record)) foldStoreLog(key);
            return std::move(read->record);
        }
        const std::string reason = read ? describeProblems(read->problems)
                                        : "it holds no <" + std::string(T::kName) + "> record";
        keepDamagedProtected(key, *text, reason, read ? std::optional<std::string>(toXml(read->record)) : std::nullopt);
        if (!read) return std::nullopt;
        return std::move(read->record);
    }
    const Unsealed unsealed = unseal(*text);
    if (!unsealed.keyAvailable) return std::nullopt;
    // A kill between sealing and folding the log may have left the plain text in the file.
    foldStoreLog(key);
    if (!unsealed.plain) {
        keepDamaged(key, *text, "it does not open with this installation's key");
        return std::nullopt;
    }
    std::optional<Salvaged<T>> read = salvageXml<T>(*unsealed.plain);
    if (!read) {
        keepDamaged(key, *text, "it holds no <" + std::string(T::kName) + "> record");
        return std::nullopt;
    }
    if (!read->problems.empty()) keepDamaged(key, *text, describeProblems(read->problems), GoesOn::WhatRead);
    return std::move(read->record);
}

template <XmlRecord T>
bool saveProtected(std::string_view key, const T& record) {
    if (key.empty()) return false;
    return storeSealed(key, toXml(record));
}

}  // namespace saveslot
