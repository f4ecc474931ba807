/*
 * Cuts each row of a picture into runs of pixels of one kind, working in two passes. The first
 * groups pixels by alpha, and the second cuts long stretches of one colour out of the solid runs
 * as plain runs that carry their colour. The runs of all rows lie in one list, with an index of
 * where each row starts.
 */
#include "engine/render/PixelRuns.h"

#include <algorithm>

namespace engine {

namespace {

PixelRuns::Kind kindOf(std::uint32_t pixel) {
    const std::uint32_t a = pixel >> 24;
    return a == 0 ? PixelRuns::Kind::clear : a == 255 ? PixelRuns::Kind::solid : PixelRuns::Kind::soft;
}

/// Adds `run` to `out`, its stretches of one colour long enough cut out as plain runs.
void addSplitByColour(const PixelRuns::Run& run, const std::uint32_t* row, std::vector<PixelRuns::Run>& out) {
    // A run shorter than kShortestPlain cannot contain a plain stretch, so the scan is spared.
    if (run.kind != PixelRuns::Kind::solid || run.to - run.from < PixelRuns::kShortestPlain) {
        out.push_back(run);
        return;
    }
    int rest = run.from;  // the start of what is not cut out yet
    for (int x = run.from; x < run.to;) {
        int end = x + 1;
        while (end < run.to && row[end] == row[x]) ++end;
        if (end - x >= PixelRuns::kShortestPlain) {
            // What lies between plain stretches stays solid. If pixels 40 to 89 of a solid run 0
            // to 100 share a colour and 50 reaches kShortestPlain, the result is solid 0-40, plain
            // 40-90, solid 90-100, each end exclusive.
            if (x > rest) out.push_back({rest, x, run.kind});
            out.push_back({x, end, PixelRuns::Kind::plain, row[x]});
            rest = end;
        }
        x = end;
    }
    if (rest < run.to) out.push_back({rest, run.to, run.kind});
}

}  // namespace

PixelRuns PixelRuns::of(const std::uint32_t* pixels, int pitch, int width, int height) {
    PixelRuns runs;
    runs.rowStarts_.reserve(static_cast<std::size_t>(height) + 1);
    runs.plainRows_.reserve(static_cast<std::size_t>(height));
    std::vector<Run> byAlpha;
    for (int y = 0; y < height; ++y) {
        runs.rowStarts_.push_back(static_cast<std::uint32_t>(runs.runs_.size()));
        // The pitch counts pixels, not bytes.
        const std::uint32_t* const row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        byAlpha.clear();
        for (int x = 0; x < width;) {
            const Kind kind = kindOf(row[x]);
            int end = x + 1;
            while (end < width && kindOf(row[end]) == kind) ++end;
            // A clear or solid stretch that is too short counts as soft and joins soft neighbours,
            // so a few opaque pixels inside a soft edge do not break it into three runs.
            const Kind kept = kind != Kind::soft && end - x < kShortest ? Kind::soft : kind;
            if (!byAlpha.empty() && byAlpha.back().kind == kept && kept == Kind::soft) byAlpha.back().to = end;
            else byAlpha.push_back({x, end, kept});
            x = end;
        }
        const std::size_t first = runs.runs_.size();
        for (const Run& run : byAlpha) addSplitByColour(run, row, runs.runs_);
        runs.plainRows_.push_back(std::any_of(runs.runs_.begin() + static_cast<std::ptrdiff_t>(first), runs.runs_.end(),
                                              [](const Run& r) { return r.kind == Kind::plain; }));
    }
    // One entry past the last row, so that row y ends where entry y + 1 begins, for the last row
    // too.
    runs.rowStarts_.push_back(static_cast<std::uint32_t>(runs.runs_.size()));
    return runs;
}

}  // namespace engine
