#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace engine::crypto {

/// A BLAKE2b-256 digest of bytes given in pieces (libsodium's generic hash).
class Digest {
public:
    using Value = std::array<std::uint8_t, 32>;

    Digest();
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void add(std::span<const std::uint8_t> bytes);
    /// The digest of everything added; the object takes no more bytes after it.
    Value finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::crypto
