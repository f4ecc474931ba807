#pragma once

#include <filesystem>
#include <vector>

namespace engine {

class RasterCache;

/// Rasterises, on up to `threads` threads (the caller's among them), the SVG files of
/// `files` that `cache` holds no picture of at `scale`, and hands the pictures to the cache;
/// returns when all are done. A start with a cold cache then finds every picture there
/// instead of drawing them one after another while the content loads. Returns how many
/// files were rasterised.
int warmRasterCache(const std::vector<std::filesystem::path>& files, float scale, const RasterCache& cache,
                    unsigned threads);

/// The SVG files under `folder`, in a stable order.
std::vector<std::filesystem::path> svgFilesUnder(const std::filesystem::path& folder);

}  // namespace engine
