/*
 * Finds the content folder; a variable that is set but empty counts as unset.
 */
#include "app/ContentRoot.h"

#include <cstdlib>

std::filesystem::path contentRoot() {
    if (const char* const overridden = std::getenv("RUNNER_CONTENT_DIR"); overridden && *overridden) return overridden;
    return RUNNER_CONTENT_DIR;
}
