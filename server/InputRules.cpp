/*
 * Checks what players type and derives the keys that decide whether two names are the same
 * account. Lengths count UTF-8 code points, except in validEmail(), which counts bytes. Names are
 * composed first, so that different encodings of the same letters compare equal. The valid
 * functions only say yes or no, while composed() and decimalIn() return nothing for input they
 * refuse.
 */
#include "server/InputRules.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "protocol/Utf8.h"

namespace server {

namespace {

/// C0 controls, DEL, and C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F" in UTF-8).
bool hasControl(const std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // Relies on well-formed UTF-8, which validEmail() checks first: the byte after 0xC2 is
        // then at least 0x80, so testing the upper bound is enough.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    }
    return false;
}

bool lengthIn(const std::string_view text, const std::size_t low, const std::size_t high) {
    const std::optional<std::size_t> length = protocol::utf8Length(text);
    return length && *length >= low && *length <= high;
}

/// Characters a reader cannot see or tell from a plain space.
bool invisible(const utf8proc_int32_t point) {
    switch (utf8proc_category(point)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CN:  // unassigned: no stable normal form either
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
        return true;
    case UTF8PROC_CATEGORY_ZS:
        return point != ' ';
    default:
        return false;
    }
}

std::string asciiLowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::optional<std::string> composed(const std::string_view text) {
    if (!protocol::utf8Length(text)) return std::nullopt;
    utf8proc_uint8_t* raw = nullptr;
    const utf8proc_ssize_t size =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()), &raw,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // utf8proc_map() allocates with malloc, so the buffer is released with free(). Owning it
    // before the size check covers both returns; free() accepts the null pointer of a failed call.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(raw, &std::free);
    if (size < 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(size));
}

bool validName(const std::string_view name) {
    const std::optional<std::string> text = composed(name);
    // The length test must come before front() and back(), which need a text that is not empty.
    // Composing first also affects the count: "e" with two combining marks can become one code
    // point instead of three.
    if (!text || !lengthIn(*text, 6, 32) || text->front() == ' ' || text->back() == ' ') return false;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text->data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text->size());
    while (left > 0) {
        utf8proc_int32_t point = 0;
        const utf8proc_ssize_t read = utf8proc_iterate(bytes, left, &point);
        if (read <= 0 || invisible(point)) return false;
        bytes += read;
        left -= read;
    }
    return true;
}

// Text that cannot be composed keeps its typed bytes, so there is a key for malformed input too.
std::string nameKey(const std::string_view name) { return asciiLowered(composed(name).value_or(std::string(name))); }

std::string uncomposedNameKey(const std::string_view name) { return asciiLowered(std::string(name)); }

bool validPassword(const std::string_view password) { return lengthIn(password, 6, 128); }

bool validEmail(const std::string_view email) {
    if (email.size() < 6 || email.size() > 254 || !protocol::utf8Length(email) || hasControl(email)) return false;
    if (email.find(' ') != std::string_view::npos) return false;
    const std::size_t at = email.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string_view::npos;
}

std::optional<long long> decimalIn(const std::string_view text, const long long low, const long long high) {
    // Nine digits give at most 999999999, so the loop below cannot overflow. Leading zeros are
    // accepted: "007" runs through 0, 0 and 7.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](const char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace server
