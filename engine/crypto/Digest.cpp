/*
 * Computes a 32-byte hash over bytes given in pieces: the constructor starts the libsodium state,
 * add feeds it and finish closes it.
 */
#include "engine/crypto/Digest.h"

#include <sodium.h>

#include <stdexcept>

#include "engine/crypto/SecretBox.h"

namespace engine::crypto {

struct Digest::State {
    crypto_generichash_state hash;
};

Digest::Digest() : state_(std::make_unique<State>()) {
    // This check comes before the first hash call because libsodium must be initialised first.
    if (!cryptoReady()) throw std::runtime_error("libsodium could not start");
    crypto_generichash_init(&state_->hash, nullptr, 0, std::tuple_size_v<Value>);
}

Digest::~Digest() = default;

void Digest::add(std::span<const std::uint8_t> bytes) { crypto_generichash_update(&state_->hash, bytes.data(), bytes.size()); }

Digest::Value Digest::finish() {
    Value value{};
    crypto_generichash_final(&state_->hash, value.data(), value.size());
    return value;
}

}  // namespace engine::crypto
