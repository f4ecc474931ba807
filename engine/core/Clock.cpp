/*
 * Measures seconds on the monotonic clock from a start point taken at construction, as that
 * clock's own epoch is arbitrary.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {

namespace {
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SteadyClock::SteadyClock() : origin_(steadySeconds()) {}

double SteadyClock::now() const { return steadySeconds() - origin_; }

}  // namespace engine
