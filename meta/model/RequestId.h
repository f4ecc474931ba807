#pragma once

#include <string>

/// A new id for one upload: 128 bits from the system's random device, as 32 hex digits.
/// Never drawn from the engine's generator, which a fixed seed repeats.
std::string newRequestId();
