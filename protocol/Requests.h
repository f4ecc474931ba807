#pragma once

#include <array>
#include <string_view>

namespace protocol {

/// The three requests the game sends, each a form POST to the base address + path, with its
/// fields in the order they are sent.
inline constexpr std::string_view loginPath = "/player/login";
inline constexpr std::string_view registerPath = "/player/register";
inline constexpr std::string_view questPath = "/player/quest";

inline constexpr std::array<std::string_view, 3> loginFields = {"username", "password", "checksum"};
inline constexpr std::array<std::string_view, 4> registerFields = {"username", "password", "email", "checksum"};
inline constexpr std::array<std::string_view, 4> questFields = {"token", "id", "value", "checksum"};

/// Quests are numbered 1 to questCount in uploads ("id" = quest index + 1).
inline constexpr int questCount = 6;

/// The answer's "status" texts the game acts on.
inline constexpr std::string_view statusOk = "200";
inline constexpr std::string_view statusRefused = "400";

}  // namespace protocol
