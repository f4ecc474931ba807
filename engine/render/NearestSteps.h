#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Nearest-neighbour steps over `count` target pixels from `sourceCount` picture pixels
/// starting at `firstSource`: 16.16 fixed point, starting half a step in (the software
/// renderer's stretch).
inline std::vector<int> nearestSteps(int firstSource, int sourceCount, int count) {
    std::vector<int> out(static_cast<std::size_t>(count));
    const std::uint64_t step = (static_cast<std::uint64_t>(sourceCount) << 16) / static_cast<std::uint64_t>(count);
    std::uint64_t at = step / 2;
    for (int i = 0; i < count; ++i, at += step) out[static_cast<std::size_t>(i)] = firstSource + static_cast<int>(at >> 16);
    return out;
}

}  // namespace engine
