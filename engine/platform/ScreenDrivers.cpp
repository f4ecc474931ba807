/*
 * Tells drivers without a visible screen apart and checks whether the user asked for one.
 */
#include "engine/platform/ScreenDrivers.h"

namespace engine {

bool showsNoScreen(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

bool landedOffScreen(std::string_view current, std::string_view asked) {
    if (!showsNoScreen(current)) return false;
    while (!asked.empty()) {
        const std::size_t comma = asked.find(',');
        // With "x11,dummy" asked and "dummy" current, the second pass matches and the answer is
        // false.
        if (asked.substr(0, comma) == current) return false;
        asked = comma == std::string_view::npos ? std::string_view{} : asked.substr(comma + 1);
    }
    return true;
}

}  // namespace engine
