#pragma once

#include <filesystem>

namespace engine {

/// Whether `folder` (Linux's /dev/dri) holds a GPU's device node: a render node or a card.
bool holdsGpuDevice(const std::filesystem::path& folder);

/// False only where a desktop's window is known to have no GPU behind it: on X11 or Wayland
/// with no GPU device node, OpenGL would be Mesa's software rasteriser. Elsewhere true.
bool windowMayHaveGpu();

}  // namespace engine
