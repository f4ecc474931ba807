#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace protocol {

/// The requests the game sends, each a form POST to the base address + path, with its fields in
/// the order they are sent.
inline constexpr std::string_view loginPath = "/player/login";
inline constexpr std::string_view registerPath = "/player/register";
inline constexpr std::string_view questPath = "/player/quest";
inline constexpr std::string_view logoutPath = "/player/logout";
inline constexpr std::string_view runPath = "/player/run";
inline constexpr std::string_view leaderboardPath = "/player/leaderboard";
inline constexpr std::string_view replayPath = "/player/replay";

inline constexpr std::array<std::string_view, 3> loginFields = {"username", "password", "checksum"};
inline constexpr std::array<std::string_view, 4> registerFields = {"username", "password", "email", "checksum"};
/// The quest upload of games older than the request id: the server still takes it, booked on
/// its own day and without the repeat check.
inline constexpr std::array<std::string_view, 4> questFields = {"token", "id", "value", "checksum"};
/// The quest upload as the game sends it: "request" is a random id the amount keeps until it is
/// answered (a repeat is answered 200 and not counted again), "day" the local date the amount
/// was counted on, YYYY-MM-DD.
inline constexpr std::array<std::string_view, 6> questRequestFields = {
    "token", "id", "value", "checksum", "request", "day"};
/// Ends the session of the token.
inline constexpr std::array<std::string_view, 2> logoutFields = {"token", "checksum"};
/// Sends a run to be checked: "replay" is the replay file in base64url without padding
/// (protocol/Base64Url.h). Answered "200" with data.run, the run's id, once it is queued.
inline constexpr std::array<std::string_view, 3> runFields = {"token", "replay", "checksum"};
/// The largest body the server takes on runPath (the other addresses take less).
inline constexpr std::size_t runBodyLimit = 64 * 1024;
/// Asks for a board ("board": boardDay, boardWeek or boardAll); answered with protocol/Board.h.
inline constexpr std::array<std::string_view, 3> leaderboardFields = {"token", "board", "checksum"};
inline constexpr std::string_view boardDay = "day";
inline constexpr std::string_view boardWeek = "week";
inline constexpr std::string_view boardAll = "all";
/// Asks for the replay of a board entry ("run": its id); answered with protocol/Board.h's
/// ReplayDownload.
inline constexpr std::array<std::string_view, 3> replayFields = {"token", "run", "checksum"};

/// Quests are numbered 1 to questCount in uploads ("id" = quest index + 1).
inline constexpr int questCount = 6;

/// The answer's "status" texts the game acts on.
inline constexpr std::string_view statusOk = "200";
inline constexpr std::string_view statusRefused = "400";
/// The token is unknown or its session ended: sign in again (same envelope and message).
inline constexpr std::string_view statusSignedOut = "401";
/// Too many requests: the server took nothing. The game keeps a quest upload's amount with its
/// request id and sends both again with its next save or sign-in.
inline constexpr std::string_view statusTooMany = "429";
/// The server failed: a quest upload's amount is kept and sent again as for statusTooMany.
inline constexpr std::string_view statusFailed = "500";

}  // namespace protocol
