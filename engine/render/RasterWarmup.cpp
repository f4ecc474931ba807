#include "engine/render/RasterWarmup.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "engine/platform/Files.h"
#include "engine/platform/LargeBlocks.h"
#include "engine/render/RasterCache.h"
#include "engine/render/SvgRaster.h"

namespace engine {

namespace {
constexpr long long kQueuedBytes = 32ll << 20;
}  // namespace

int warmRasterCache(const std::vector<std::filesystem::path>& files, float scale, const RasterCache& cache,
                    unsigned threads) {
    if (files.empty() || !(scale > 0.0f) || !cache.writable()) return 0;
    std::atomic<std::size_t> next{0};
    std::atomic<int> drawn{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            const std::optional<std::string> document = readFile(files[i]);
            const RasterKey key{scale, 0, 0};
            if (!document || cache.peek(*document, key)) continue;
            // The writer keeps up: what waits for it is never more than a few pictures.
            cache.waitWhileQueuedOver(kQueuedBytes);
            // A file that fails here fails again when loaded, which says why.
            std::string ignored;
            Vec2 size;
            if (SDL_Surface* const pixels = rasteriseSvgPixels(files[i], scale, ignored, &size)) {
                cache.storeLater(*document, key, size, shareSurface(pixels));
                ++drawn;
            }
        }
    };
    const unsigned helpers = std::min<std::size_t>(std::max(1u, threads), files.size()) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // The pictures go on being freed (written, or let go), from the heaps of the threads
    // that drew them; those heaps also hold the rasteriser's freed scratch.
    if (drawn > 0) trimThreadHeaps();
    return drawn.load();
}

std::vector<std::filesystem::path> svgFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace engine
