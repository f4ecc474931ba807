/*
 * Judges from device node names alone whether a GPU is present, and asks only when SDL's video
 * driver is a desktop one.
 */
#include "engine/platform/GpuDevices.h"

#include <SDL2/SDL.h>

#include <string>
#include <string_view>
#include <system_error>

namespace engine {

bool holdsGpuDevice(const std::filesystem::path& folder) {
    std::error_code error;
    // A missing or unreadable folder ends the loop and counts as no device.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return false;
}

bool windowMayHaveGpu() {
    const char* const driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    // No driver at all also lands here and gives true.
    if (name != "x11" && name != "wayland") return true;
    return holdsGpuDevice("/dev/dri");
}

}  // namespace engine
