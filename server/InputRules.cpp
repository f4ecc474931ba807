/*
 * Checks account names, passwords and e-mail addresses, and converts decimal text to numbers.
 * Names and passwords are measured in code points, e-mail addresses in bytes. The UTF-8 check runs
 * before hasControl, which counts on well-formed input.
 */
#include "server/InputRules.h"

#include <algorithm>

#include "protocol/Utf8.h"

namespace server {

namespace {

/// C0 controls, DEL, and C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F" in UTF-8).
bool hasControl(const std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // In well-formed UTF-8 the byte after 0xC2 is at least 0x80, so the upper bound alone
        // picks out the C1 range; C2 A0 passes.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    }
    return false;
}

bool lengthIn(const std::string_view text, const std::size_t low, const std::size_t high) {
    const std::optional<std::size_t> length = protocol::utf8Length(text);
    return length && *length >= low && *length <= high;
}

}  // namespace

bool validName(const std::string_view name) { return lengthIn(name, 6, 32) && !hasControl(name); }

std::string nameKey(const std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Control characters are allowed here, unlike in names.
bool validPassword(const std::string_view password) { return lengthIn(password, 6, 128); }

bool validEmail(const std::string_view email) {
    if (email.size() < 6 || email.size() > 254 || !protocol::utf8Length(email) || hasControl(email)) return false;
    if (email.find(' ') != std::string_view::npos) return false;
    const std::size_t at = email.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string_view::npos;
}

std::optional<long long> decimalIn(const std::string_view text, const long long low, const long long high) {
    // At most nine digits keep the value at 999999999 or less, so the sum below cannot overflow.
    // Leading zeros pass: "007" gives 7.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](const char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace server
