#pragma once

#include <cstdint>

/// The platform a build is made for.
enum class Platform : std::int32_t { resources = 0, android = 1, ios = 2, some_else = 3 };
