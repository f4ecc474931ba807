#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

/// The text in Unicode normalisation form C (composed: "e" + U+0302 + U+0301 becomes "ế");
/// nothing when it is not well-formed UTF-8.
std::optional<std::string> composed(std::string_view text);

/// Account names: well-formed UTF-8 of 6 to 32 code points once composed, with no invisible
/// character: no control, format (zero-width, bidi) or unassigned one, no separator but the
/// plain space, and no space at either end. Stored composed. Two names are the same account
/// when their keys are equal (see nameKey).
bool validName(std::string_view name);

/// The uniqueness key of a name: composed, then ASCII letters lower-cased, every other byte
/// kept (so "Player1" and "player1" are one account, "Đức" and "đức" are two, and a
/// decomposed "Tiếng" is the composed one).
std::string nameKey(std::string_view name);

/// The key accounts registered before names were composed have: the typed bytes with ASCII
/// letters lower-cased. Such an account is still found by the name typed as it was.
std::string uncomposedNameKey(std::string_view name);

/// Passwords: 6 to 128 code points of well-formed UTF-8.
bool validPassword(std::string_view password);

/// E-mail addresses: 6 to 254 bytes of well-formed UTF-8 without spaces or control
/// characters, with one "@" that has text on both sides.
bool validEmail(std::string_view email);

/// A decimal number of 1 to 9 ASCII digits (no sign, no spaces) within [low, high].
std::optional<long long> decimalIn(std::string_view text, long long low, long long high);

}  // namespace server
