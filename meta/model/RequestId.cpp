/*
 * Draws 128 random bits for each call and writes them as hex text, opening the device anew each
 * time.
 */
#include "meta/model/RequestId.h"

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

std::unique_ptr<std::random_device> systemDevice() {
    try {
        return std::make_unique<std::random_device>("/dev/urandom");
    } catch (const std::exception&) {
        return std::make_unique<std::random_device>();  // the library's own source of the system
    }
}

}  // namespace

std::string newRequestId() {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::unique_ptr<std::random_device> source = systemDevice();
    std::random_device& device = *source;
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        const auto bits = static_cast<std::uint32_t>(device());
        // Highest four bits first, with leading zeros kept: 0x0A2B3C4D becomes 0a2b3c4d, so four
        // words give exactly 32 digits.
        for (int shift = 28; shift >= 0; shift -= 4) id.push_back(kDigits[(bits >> shift) & 0xF]);
    }
    return id;
}
