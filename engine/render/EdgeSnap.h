#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Where the edges of one frame's pictures land along one axis: the nearest pixel edge,
/// except that an edge within a hair (1/64 px) of one placed before lands with it, so that
/// pictures that touch stay touching whatever rounding error their positions carry.
/// An open-addressed table kept from frame to frame, hashed by whole pixel so that an edge's
/// bucket and its neighbours are found in one walk: a frame places hundreds of edges and
/// allocates nothing once the table has grown to them.
class EdgeSnap {
public:
    static constexpr float kHair = 1.0f / 64.0f;

    /// The pixel edge `edge` lands on; the first edge placed in a hair's bucket decides it.
    float place(float edge);
    /// Forgets this frame's edges (the table keeps its room).
    void clear();

private:
    struct Slot {
        std::int64_t bucket = 0;
        float edge = 0.0f;
        float pixel = 0.0f;
        std::uint32_t frame = 0;  // the slot is used when it equals frame_
    };
    /// The slots of the pixel whose buckets include `bucket` form one run of probes: one walk
    /// finds the bucket and its neighbours there.
    struct Near {
        const Slot* at = nullptr;
        const Slot* below = nullptr;
        const Slot* above = nullptr;
    };
    void look(std::int64_t pixel, std::int64_t bucket, Near& found) const;
    /// The first free slot from the bucket's place on.
    std::size_t freeSlot(std::int64_t bucket) const;
    void insert(std::int64_t bucket, float edge, float pixel);
    void grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::uint32_t frame_ = 1;
};

}  // namespace engine
