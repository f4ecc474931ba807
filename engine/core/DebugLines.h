#pragma once

#include <vector>

#include "engine/math/Vec.h"

namespace engine {

/// Debug lines that stay on screen for a while; drawn over the world by the renderer when
/// debug drawing is on. Owned by the Engine.
class DebugLines {
public:
    struct Line {
        Vec3 start;
        Vec3 end;
        Color color;
        double until;  ///< game time at which the line goes away
    };

    void add(Vec3 start, Vec3 end, Color color, double until) { lines_.push_back({start, end, color, until}); }
    /// Drops the lines whose time is over.
    void expire(double now);
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
};

}  // namespace engine
