#include "engine/render/PixelRuns.h"

namespace engine {

namespace {

PixelRuns::Kind kindOf(std::uint32_t pixel) {
    const std::uint32_t a = pixel >> 24;
    return a == 0 ? PixelRuns::Kind::clear : a == 255 ? PixelRuns::Kind::solid : PixelRuns::Kind::soft;
}

}  // namespace

PixelRuns PixelRuns::of(const std::uint32_t* pixels, int pitch, int width, int height) {
    PixelRuns runs;
    runs.rowStarts_.reserve(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        runs.rowStarts_.push_back(static_cast<std::uint32_t>(runs.runs_.size()));
        const std::uint32_t* const row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        const std::size_t first = runs.runs_.size();
        for (int x = 0; x < width;) {
            const Kind kind = kindOf(row[x]);
            int end = x + 1;
            while (end < width && kindOf(row[end]) == kind) ++end;
            const Kind kept = kind != Kind::soft && end - x < kShortest ? Kind::soft : kind;
            if (runs.runs_.size() > first && runs.runs_.back().kind == kept && kept == Kind::soft) runs.runs_.back().to = end;
            else runs.runs_.push_back({x, end, kept});
            x = end;
        }
    }
    runs.rowStarts_.push_back(static_cast<std::uint32_t>(runs.runs_.size()));
    return runs;
}

}  // namespace engine
