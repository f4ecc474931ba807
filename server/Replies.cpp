/*
 * Builds the replies that the request handlers share, and turns a posted form into its values or a
 * ready refusal that the handler can return as it stands.
 */
#include "server/Replies.h"

#include <algorithm>

#include "protocol/Form.h"
#include "protocol/Requests.h"
#include "server/Messages.h"

namespace server {

Reply answered(const std::string_view status, const std::string_view message, const int httpStatus) {
    return {.httpStatus = httpStatus,
            .answer = {.status = std::string(status), .message = std::string(message), .token = {}, .uid = {}}};
}

Reply refused(const std::string_view message) { return answered(protocol::statusRefused, message, 400); }

Reply tooMany() { return answered(protocol::statusTooMany, messages::tooMany, 429); }

Reply signedOutAnswer() { return answered(protocol::statusSignedOut, messages::badToken, 401); }

Fields readForm(const std::string_view body, const std::span<const std::string_view> names, const std::string& checksum) {
    protocol::FieldsRead read = protocol::readFields(body, names);
    if (read.problem != protocol::FormProblem::none) return {.values = {}, .refusal = refused(messages::badRequest)};
    // The values stand in the order of `names`, so the checksum is found by its position there. A
    // list without "checksum" gives names.size(), and at() then throws instead of reading past the
    // values.
    const auto at = static_cast<std::size_t>(std::find(names.begin(), names.end(), "checksum") - names.begin());
    if (read.values.at(at) != checksum) return {.values = {}, .refusal = refused(messages::wrongChecksum)};
    return {.values = std::move(read.values), .refusal = {}};
}

}  // namespace server
