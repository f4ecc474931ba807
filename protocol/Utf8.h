#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace protocol {

/// The number of code points of well-formed UTF-8 (no overlong forms, no surrogates, nothing
/// above U+10FFFF); nothing when `text` is not well-formed.
std::optional<std::size_t> utf8Length(std::string_view text);

}  // namespace protocol
