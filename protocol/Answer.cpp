/*
 * Turns an answer into JSON text and back. Writing leaves out absent members, and reading turns
 * missing or unusable ones into absent ones, so only a body that is not a JSON object fails as a
 * whole.
 */
#include "protocol/Answer.h"

#include <nlohmann/json.hpp>

namespace protocol {

namespace {

std::optional<std::string> textMember(const nlohmann::json& object, const char* const name) {
    const auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // A number or boolean becomes its JSON text, so a status sent as 200 or "200" reads the same.
    if (it->is_number() || it->is_boolean()) return it->dump();
    return std::nullopt;
}

}  // namespace

std::string writeAnswer(const Answer& answer) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (answer.status) json["status"] = *answer.status;
    if (answer.message) json["message"] = *answer.message;
    // Without this test an answer with none of the three would carry an empty "data" object.
    if (answer.token || answer.uid || answer.run) {
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
        if (answer.token) data["token"] = *answer.token;
        if (answer.uid) data["uid"] = *answer.uid;
        if (answer.run) data["run"] = *answer.run;
        json["data"] = std::move(data);
    }
    // The -1 asks for compact output on one line; the replace handler keeps bad UTF-8 from
    // throwing.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<Answer> readAnswer(const std::string_view body) {
    // The final false turns off parse exceptions; a malformed body comes back as a discarded
    // value, tested next.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    Answer answer;
    answer.status = textMember(json, "status");
    answer.message = textMember(json, "message");
    if (const auto data = json.find("data"); data != json.end() && data->is_object()) {
        answer.token = textMember(*data, "token");
        answer.uid = textMember(*data, "uid");
        answer.run = textMember(*data, "run");
    }
    return answer;
}

}  // namespace protocol
