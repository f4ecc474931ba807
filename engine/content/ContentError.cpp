/*
 * Builds the one-line text of a content problem from its non-empty location parts, file first,
 * joined by ": " and ended by the problem itself.
 */
#include "engine/content/ContentError.h"

namespace engine::content {

std::string ContentError::message() const {
    std::string text = file;
    const auto part = [&](const char* label, const std::string& value) {
        if (value.empty()) return;
        if (!text.empty()) text += ": ";
        text += label;
        text += " '";
        text += value;
        text += '\'';
    };
    part("object", object);
    part("component", component);
    part("field", field);
    if (!text.empty()) text += ": ";
    text += problem;
    return text;
}

}  // namespace engine::content
