#pragma once

#include "engine/math/Vec.h"

namespace engine {

enum class TouchPhase {
    Began,       ///< went down this frame
    Moved,       ///< down, and moved since the last frame
    Stationary,  ///< down, and still since the last frame
    Ended,       ///< lifted this frame; gone next frame
};

/// One finger (or the left mouse button, touch 0) as seen in the current frame.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;        ///< window pixels, origin top left
    Vec2 normalized;      ///< 0..1 across the window's width and height
    Vec2 delta;           ///< pixels moved since the last frame
    Vec2 startPosition;   ///< where it went down

    bool held() const { return phase != TouchPhase::Ended; }
};

}  // namespace engine
