/*
 * Turns the stack of open scopes into a dotted field path and stamps it on each recorded problem.
 */
#include "engine/content/ReadContext.h"

namespace engine::content {

std::string ReadContext::fieldPath() const {
    std::string joined;
    for (const std::string& segment : path_) {
        // "components", "[0]", "type" joins to "components[0].type".
        if (!joined.empty() && segment.front() != '[') joined += '.';
        joined += segment;
    }
    return joined;
}

void ReadContext::fail(std::string problem) {
    ContentError error = where_;
    error.field = fieldPath();
    error.problem = std::move(problem);
    errors_.push_back(std::move(error));
}

}  // namespace engine::content
