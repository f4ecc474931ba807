/*
 * Converts replay bytes to and from unpadded base64url text and hashes them, using libsodium. Each
 * function sets the library up first, then sizes its buffer for the call and trims it to the real
 * result.
 */
#include "protocol/Base64Url.h"

#include <sodium.h>

#include <array>

namespace protocol {

namespace {

constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

const unsigned char* bytesOf(const std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// libsodium asks to be set up before its first use; it is safe to ask again from any thread.
void ensureSodium() {
    // A function-local static is initialised once, even when several threads arrive together.
    [[maybe_unused]] static const int ready = sodium_init();
}

}  // namespace

std::string toBase64Url(const std::string_view bytes) {
    ensureSodium();
    // The macro's length includes a terminating zero: 3 bytes need 4 characters plus 1, so 5.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytesOf(bytes), bytes.size(), variant);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

std::optional<std::string> fromBase64Url(const std::string_view text) {
    ensureSodium();
    // Four characters hold 3 bytes, and the extra 3 cover an incomplete last group: 6 characters
    // decode to 4 bytes and get room for 6.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder can stop at a foreign character and still report success,
    // so the end must also be the end of the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr, &length, &end, variant) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string replayHash(const std::string_view bytes) {
    ensureSodium();
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), bytesOf(bytes), bytes.size(), nullptr, 0);
    // Two digits per byte plus the terminating zero that sodium_bin2hex writes: 32 bytes need 65
    // characters, and the zero is dropped below.
    std::string hex(hash.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    hex.pop_back();
    return hex;
}

}  // namespace protocol
