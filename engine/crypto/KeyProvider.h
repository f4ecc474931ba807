#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/SecretKey.h"

namespace engine::crypto {

enum class KeySource { None, SecretService, KeyFile };

struct KeyResult {
    std::optional<SecretKey> key;
    KeySource source = KeySource::None;
    std::string error;  ///< why there is no key; never holds key material
};

/// The key that protects this installation's sealed records, one per data folder.
///
/// In order:
/// 1. A key file `key.bin` in the folder, once one exists, is the key (so the key never
///    changes under records already sealed with it). It must be a regular file of 32 bytes,
///    owned by the user and readable by nobody else; otherwise the answer is an error and the
///    file is left as it is.
/// 2. Else the system secret store (libsecret, an item with the folder as its "data-folder"
///    attribute), found or created there, when a session bus is reachable; the lookup gives up
///    after a short time-out. A marker file `key.secret-store` then records that the key
///    lives there.
/// 3. Else, unless the marker says the key lives in the secret store (then the answer is an
///    error until that store answers again), a new key file: 32 random bytes, created
///    exclusively with mode 0600 and put in place by an atomic link, so a kill never leaves a
///    short key file.
KeyResult installationKey(const std::filesystem::path& dataFolder);

/// Step 1 and 3 alone: reads the key file, or creates it when there is none.
KeyResult keyFromFile(const std::filesystem::path& keyFile);

/// True when a session bus address is set (or the user's bus socket exists) and, for a
/// socket path, that socket exists. Nothing is started to find one.
bool sessionBusReachable();

inline constexpr std::string_view kKeyFileName = "key.bin";
inline constexpr std::string_view kSecretStoreMarker = "key.secret-store";

}  // namespace engine::crypto
