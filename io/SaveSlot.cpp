#include "io/SaveSlot.h"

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

std::optional<std::string> storedText(std::string_view key) {
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    if (key.empty() || !store) return std::nullopt;
    return store->get(key);
}

bool isSealed(std::string_view text) { return engine::crypto::SecretBox::isSealed(text); }

void keepDamaged(std::string_view key, const std::string& text, std::string_view reason) {
    engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) return;
    const std::string damagedKey = std::string(key) + std::string(kDamagedSuffix);
    const bool kept = store->set(damagedKey, text);
    engine::Log::warning("save slot \"" + std::string(key) + "\" could not be read (" + std::string(reason) + "); " +
                         (kept ? "its text is kept under \"" + damagedKey + "\"" : std::string("it could not be kept")) +
                         " and a fresh record is used");
}

void keepDamagedProtected(std::string_view key, const std::string& text, std::string_view reason) {
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) return;
    if (isSealed(text)) return keepDamaged(key, text, reason);
    const engine::crypto::KeyResult secret = installationKey(*store);
    keepDamaged(key, secret.key ? engine::crypto::SecretBox(*secret.key).seal(text) : text, reason);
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
    if (!secret.key) {
        engine::Log::error("save slot \"" + std::string(key) + "\" was not saved: no key to protect it (" +
                           secret.error + ")");
        return false;
    }
    return store->set(key, engine::crypto::SecretBox(*secret.key).seal(plain));
}

}  // namespace saveslot
