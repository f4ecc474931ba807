#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace protocol {

/// Bytes as base64url text without padding, the form a replay travels in.
std::string toBase64Url(std::string_view bytes);
/// Nothing when the text is not base64url without padding.
std::optional<std::string> fromBase64Url(std::string_view text);

/// The replay's hash as the board shows it: BLAKE2b-256 of the bytes, 64 lowercase hex digits.
/// The game checks a downloaded replay against the hash of its board entry.
std::string replayHash(std::string_view bytes);

}  // namespace protocol
