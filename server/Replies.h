#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Answer.h"

namespace server {

/// An answer and the HTTP status it goes with (the game reads only the body).
struct Reply {
    int httpStatus = 200;
    protocol::Answer answer;
    /// The whole body when it is not the plain envelope (a board, a replay); else `answer`'s.
    std::string body{};
};

Reply answered(std::string_view status, std::string_view message, int httpStatus);
/// "400" with the message shown to the player.
Reply refused(std::string_view message);
/// "429": too many requests, nothing taken.
Reply tooMany();
/// An unknown, expired or ended token: the game signs out and shows the message.
Reply signedOutAnswer();

/// A form's fields, or the refusal for a malformed form or a wrong checksum.
struct Fields {
    std::vector<std::string> values;
    std::optional<Reply> refusal;
};

/// Exactly the fields `names` (one of them "checksum", which must equal `checksum`).
Fields readForm(std::string_view body, std::span<const std::string_view> names, const std::string& checksum);

}  // namespace server
