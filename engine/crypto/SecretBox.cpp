/*
 * Encrypts and decrypts short texts with libsodium's secretbox and implements the key type it
 * uses. seal() lays out nonce, tag and cipher text in one buffer and encodes it as text; open()
 * takes the same layout apart and returns nothing unless the tag verifies. Both, like the making
 * of a random key, go through cryptoReady() first, because libsodium must be initialised before
 * use.
 */
#include "engine/crypto/SecretBox.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace engine::crypto {

bool cryptoReady() {
    // sodium_init() returns 1 when the library was already initialised, so only a negative result
    // is a failure. The static runs it once, even when several threads arrive together.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

SecretKey SecretKey::random() {
    if (!cryptoReady()) throw std::runtime_error("libsodium could not start");
    SecretKey key;
    randombytes_buf(key.bytes_.data(), key.bytes_.size());
    return key;
}

SecretKey SecretKey::fromBytes(std::span<const std::uint8_t, kSize> bytes) {
    SecretKey key;
    std::copy(bytes.begin(), bytes.end(), key.bytes_.begin());
    return key;
}

SecretKey::SecretKey(const SecretKey& other) : bytes_(other.bytes_) {}

SecretKey& SecretKey::operator=(const SecretKey& other) {
    bytes_ = other.bytes_;
    return *this;
}

SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

// Takes the same time wherever the keys differ, so timing does not reveal how many bytes match.
bool SecretKey::operator==(const SecretKey& other) const {
    return sodium_memcmp(bytes_.data(), other.bytes_.data(), kSize) == 0;
}

static_assert(SecretKey::kSize == crypto_secretbox_KEYBYTES);

std::string SecretBox::seal(std::string_view plain) const {
    if (!cryptoReady()) throw std::runtime_error("libsodium could not start");
    // The 24-byte nonce and 16-byte tag come before cipher text as long as the plain text: 5 bytes
    // of text make a box of 45.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* const nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, key_.bytes().data());

    std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();  // the terminating zero
    return std::string(kPrefix) + text;
}

std::optional<std::string> SecretBox::open(std::string_view sealed) const {
    if (!cryptoReady() || !isSealed(sealed)) return std::nullopt;
    const std::string_view base64 = sealed.substr(kPrefix.size());
    // Leaves room above the largest decoded size: 60 characters reserve 48 bytes and decode to at
    // most 45.
    std::vector<unsigned char> box(base64.size() / 4 * 3 + 3);
    std::size_t size = 0;
    const char* end = nullptr;
    if (sodium_base642bin(box.data(), box.size(), base64.data(), base64.size(), nullptr, &size, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != base64.data() + base64.size())
        return std::nullopt;
    // Anything shorter would make the size subtractions below wrap round. Exactly this size is
    // valid: it is a sealed empty text.
    if (size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;

    const unsigned char* const nonce = box.data();
    const unsigned char* const cipher = nonce + crypto_secretbox_NONCEBYTES;
    const std::size_t cipherSize = size - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherSize, nonce,
                                   key_.bytes().data()) != 0)
        return std::nullopt;
    return plain;
}

}  // namespace engine::crypto
