/*
 * Builds the texts of content errors and recovers the key from a missing-asset text; writer and
 * parser share kMissingHead, so they agree on the prefix.
 */
#include "engine/content/ContentError.h"

namespace engine::content {

namespace {
constexpr std::string_view kMissingHead = "missing asset file '";
}  // namespace

std::string missingAssetProblem(const std::string_view key) {
    return std::string(kMissingHead) + std::string(key) + "'";
}

std::optional<std::string> missingAssetOf(const std::string_view problem) {
    // The head itself ends in a quote, so the size test rejects an empty key. For "a.png" the text
    // is 26 long, and 26 - 20 - 1 leaves 5.
    if (!problem.starts_with(kMissingHead) || !problem.ends_with('\'') || problem.size() <= kMissingHead.size() + 1)
        return std::nullopt;
    return std::string(problem.substr(kMissingHead.size(), problem.size() - kMissingHead.size() - 1));
}

std::string ContentError::message() const {
    std::string text = file;
    const auto part = [&](const char* label, const std::string& value) {
        if (value.empty()) return;
        // With an empty file name the text starts without a separator.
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
