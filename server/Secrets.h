#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

/// How hard a password hash is to compute (libsodium's Argon2id limits).
struct PasswordCost {
    unsigned long long operations;
    std::size_t memoryBytes;
};

/// The server's cost: 2 passes over 19 MiB (a common baseline for Argon2id on login servers;
/// libsodium's own "interactive" 64 MiB takes three times as long, which a burst of logins
/// on a small machine feels).
PasswordCost interactiveCost();
/// The least cost libsodium allows: for tests only, never for a served database.
PasswordCost minimalCost();

/// An Argon2id hash string of the password (salt and cost inside); throws std::bad_alloc
/// when the memory cannot be had.
std::string hashPassword(std::string_view password, PasswordCost cost);
/// True when the password matches the hash string.
bool verifyPassword(std::string_view hash, std::string_view password);

/// A new sign-in token: 32 random bytes as 64 lower-case hex digits.
std::string newToken();
/// What the store keeps of a token: the hex SHA-256 of its text.
std::string tokenHash(std::string_view token);
/// A random public user id: 12 characters of a 32-letter alphabet (60 bits).
std::string newUid();

}  // namespace server
