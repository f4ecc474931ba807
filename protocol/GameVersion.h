#pragma once

#include <string_view>

namespace protocol {

/// The game's version, as `runner --version` prints it (the project's version in the build).
std::string_view gameVersion();

}  // namespace protocol
