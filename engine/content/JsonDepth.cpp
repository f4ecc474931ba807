/*
 * Parses JSON text while a callback watches the depth of each parse event, and turns both kinds of
 * failure, too deep or malformed, into an absent result with a readable reason.
 */
#include "engine/content/JsonDepth.h"

namespace engine::content {

namespace {

struct TooDeep {};

}  // namespace

std::optional<nlohmann::json> parseJsonBounded(std::string_view text, std::string& error) {
    const nlohmann::json::parser_callback_t bound = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // Throwing ends the parse at once; returning false would only discard the value and parse
        // on. The outermost value has depth 0.
        if (depth > kMaxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(text, bound);
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
        // what() starts with "[json.exception.parse_error.101] "; the rest says where and why.
        error = e.what();
        if (const std::size_t end = error.find("] "); error.starts_with("[json.") && end != std::string::npos)
            error.erase(0, end + 2);
        error = "malformed JSON: " + error;
    }
    return std::nullopt;
}

}  // namespace engine::content
