#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace protocol {

/// The game server's answer: {"status": ..., "message": ..., "data": {"token": ..., "uid": ...}}
/// (a sent run's answer holds "data": {"run": ...}).
/// A member that is missing is absent.
struct Answer {
    std::optional<std::string> status;
    std::optional<std::string> message;
    std::optional<std::string> token;  ///< data.token
    std::optional<std::string> uid;    ///< data.uid
    std::optional<std::string> run{};  ///< data.run
};

/// The answer as a JSON object of text members; "data" only when token, uid or run is present.
/// Invalid UTF-8 in a text is replaced, never thrown.
std::string writeAnswer(const Answer& answer);

/// Reads an answer body. Nothing when the body is not a JSON object. Numbers and booleans read
/// as their text; null, arrays and objects where a text is expected read as absent, and so do
/// token, uid and run when "data" is not an object.
std::optional<Answer> readAnswer(std::string_view body);

}  // namespace protocol
