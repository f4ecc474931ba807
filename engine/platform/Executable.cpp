/*
 * Follows Linux's /proc/self/exe link to the running program's file, turning a failed read into an
 * empty path.
 */
#include "engine/platform/Executable.h"

#include <system_error>

namespace engine {

std::filesystem::path executablePath() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : exe;
}

}  // namespace engine
