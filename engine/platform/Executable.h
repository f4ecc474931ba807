#pragma once

#include <filesystem>

namespace engine {

/// The path of the running program's file; empty when the system does not tell.
std::filesystem::path executablePath();

}  // namespace engine
