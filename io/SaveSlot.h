#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/XmlIO.h"

/// How the record owners read and write their settings-store slots.
///
/// A slot whose text does not read as its record is not lost: the text is copied to the key
/// `key + ".damaged"` (replacing an earlier copy) before any save can overwrite the slot, a
/// warning names the key (never the text), and the owner goes on with a fresh record.
///
/// A protected slot holds the record sealed with this installation's key (SecretBox, key from
/// KeyProvider for the store's folder). A plain XML record found there is read and at once
/// written back sealed. Nothing of a protected record's text reaches the log.
namespace saveslot {

inline constexpr std::string_view kDamagedSuffix = ".damaged";

/// The record under `key`; absent when there is none, no store is installed, or the text is
/// damaged (and then kept aside).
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

/// Copies the stored text under `key` aside and logs the warning; `reason` must not quote it.
void keepDamaged(std::string_view key, const std::string& text, std::string_view reason);

/// The stored text under `key` (absent: none, or no store).
std::optional<std::string> storedText(std::string_view key);

/// As keepDamaged for a protected slot: a plain text is sealed before it is kept, when a key
/// can be had.
void keepDamagedProtected(std::string_view key, const std::string& text, std::string_view reason);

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

template <XmlRecord T>
std::optional<T> load(std::string_view key) {
    const std::optional<std::string> text = storedText(key);
    if (!text || text->empty()) return std::nullopt;
    try {
        return fromXml<T>(*text);
    } catch (const XmlReadError& e) {
        keepDamaged(key, *text, e.what());
        return std::nullopt;
    }
}

template <XmlRecord T>
std::optional<T> loadProtected(std::string_view key) {
    const std::optional<std::string> text = storedText(key);
    if (!text || text->empty()) return std::nullopt;
    if (!isSealed(*text)) {
        std::optional<T> record;
        try {
            record = fromXml<T>(*text);
        } catch (const XmlReadError& e) {
            keepDamagedProtected(key, *text, e.what());
            return std::nullopt;
        }
        saveProtected(key, *record);  // a plain record stays plain no longer than this
        return record;
    }
    const Unsealed unsealed = unseal(*text);
    if (!unsealed.keyAvailable) return std::nullopt;
    if (!unsealed.plain) {
        keepDamaged(key, *text, "it does not open with this installation's key");
        return std::nullopt;
    }
    try {
        return fromXml<T>(*unsealed.plain);
    } catch (const XmlReadError& e) {
        keepDamaged(key, *text, e.what());
        return std::nullopt;
    }
}

template <XmlRecord T>
bool saveProtected(std::string_view key, const T& record) {
    if (key.empty()) return false;
    return storeSealed(key, toXml(record));
}

}  // namespace saveslot
