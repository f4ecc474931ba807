#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/SecretKey.h"

namespace engine::crypto {

/// Authenticated encryption of short texts (XSalsa20-Poly1305, a fresh random nonce for every
/// message). The sealed form is text: kPrefix, then Base64 of nonce, tag and cipher text. The
/// prefix tells a sealed text from plain XML, which starts with '<'.
class SecretBox {
public:
    static constexpr std::string_view kPrefix = "sbox1:";

    explicit SecretBox(const SecretKey& key) : key_(key) {}

    std::string seal(std::string_view plain) const;
    /// The plain text; absent when `sealed` is not in the sealed form, was changed, or was
    /// sealed with another key.
    std::optional<std::string> open(std::string_view sealed) const;

    /// True when `text` carries the sealed form's prefix (whether or not it opens).
    static bool isSealed(std::string_view text) { return text.starts_with(kPrefix); }

private:
    SecretKey key_;
};

/// Makes libsodium ready; safe to call any number of times from any thread. False when the
/// library cannot start (no random source), in which case nothing here works.
bool cryptoReady();

}  // namespace engine::crypto
