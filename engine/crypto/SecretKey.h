#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::crypto {

/// A 32-byte symmetric key, wiped from memory when it goes away. Never logged.
class SecretKey {
public:
    static constexpr std::size_t kSize = 32;

    /// A fresh key from the system's random source.
    static SecretKey random();
    /// The key made of exactly kSize bytes.
    static SecretKey fromBytes(std::span<const std::uint8_t, kSize> bytes);

    SecretKey(const SecretKey& other);
    SecretKey& operator=(const SecretKey& other);
    ~SecretKey();

    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }
    bool operator==(const SecretKey& other) const;

private:
    SecretKey() = default;
    std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace engine::crypto
