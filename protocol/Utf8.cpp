/*
 * Counts code points by decoding each sequence in full and stops at the first malformed one.
 */
#include "protocol/Utf8.h"

namespace protocol {

std::optional<std::size_t> utf8Length(const std::string_view text) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            point = lead & 0x07;
        } else {
            // Stray continuation bytes, 0xC0 and 0xC1 (overlong forms only) and leads above 0xF4
            // end up here.
            return std::nullopt;
        }
        if (i + extra >= text.size() && extra > 0) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // E2 82 AC builds 0x2, 0x82, then 0x20AC: one point from three bytes.
            point = (point << 6) | (next & 0x3F);
        }
        // The lead byte alone doesn't rule these out: E0 80 80 would decode to 0, and ED A0 80 to
        // the surrogate 0xD800.
        if ((extra == 2 && point < 0x800) || (extra == 3 && point < 0x10000) || point > 0x10FFFF ||
            (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        i += extra + 1;
        ++count;
    }
    return count;
}

}  // namespace protocol
