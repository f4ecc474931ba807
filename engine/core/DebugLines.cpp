/*
 * Prunes timed lines; one whose `until` equals `now` survives that call.
 */
#include "engine/core/DebugLines.h"

namespace engine {

void DebugLines::expire(double now) {
    std::erase_if(lines_, [now](const Line& line) { return line.until < now; });
}

}  // namespace engine
