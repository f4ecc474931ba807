/*
 * Wraps libsodium for password hashes, sign-in tokens and user ids. Functions that call into the
 * library run `ensureSodium` first, so callers need no set-up step.
 */
#include "server/Secrets.h"

#include <sodium.h>

#include <array>
#include <new>
#include <stdexcept>

namespace server {

namespace {

void ensureSodium() {
    // The static is initialized once, even with several threads. `sodium_init` returns 1 when the
    // library is already running, so only a negative result is a failure.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium cannot start");
}

std::string hex(const unsigned char* const bytes, const std::size_t size) {
    // `sodium_bin2hex` also writes a terminating null: 32 bytes need 65 characters, and `pop_back`
    // leaves 64.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

}  // namespace

PasswordCost interactiveCost() { return {2, 19U * 1024 * 1024}; }

PasswordCost minimalCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

std::string hashPassword(const std::string_view password, const PasswordCost cost) {
    ensureSodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost.operations, cost.memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc();
    return std::string(out.data());
}

bool verifyPassword(const std::string_view hash, const std::string_view password) {
    ensureSodium();
    // libsodium expects a null-terminated string, which a view does not promise. Cost and salt are
    // read from the hash, so older hashes still verify after the cost changes.
    const std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

std::string newToken() {
    ensureSodium();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    const std::string token = hex(bytes.data(), bytes.size());
    sodium_memzero(bytes.data(), bytes.size());
    return token;
}

std::string tokenHash(const std::string_view token) {
    ensureSodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()), token.size());
    // There is no salt, so equal tokens give equal hashes and can be looked up by hash.
    return hex(digest.data(), digest.size());
}

std::string newUid() {
    ensureSodium();
    static constexpr char alphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";  // no i, l, o, u
    std::string uid(12, '0');
    // The index runs from 0 to 31, which leaves out the array's terminating null.
    for (char& c : uid) c = alphabet[randombytes_uniform(32)];
    return uid;
}

}  // namespace server
