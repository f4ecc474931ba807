#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

/// Account names: 6 to 32 code points of well-formed UTF-8 without control characters; stored
/// as typed. Two names are the same account when their keys are equal (see nameKey).
bool validName(std::string_view name);

/// The uniqueness key of a name: ASCII letters lower-cased, every other byte kept as it is
/// (so "Player1" and "player1" are one account, "Đức" and "đức" are two).
std::string nameKey(std::string_view name);

/// Passwords: 6 to 128 code points of well-formed UTF-8.
bool validPassword(std::string_view password);

/// E-mail addresses: 6 to 254 bytes of well-formed UTF-8 without spaces or control
/// characters, with one "@" that has text on both sides.
bool validEmail(std::string_view email);

/// A decimal number of 1 to 9 ASCII digits (no sign, no spaces) within [low, high].
std::optional<long long> decimalIn(std::string_view text, long long low, long long high);

}  // namespace server
