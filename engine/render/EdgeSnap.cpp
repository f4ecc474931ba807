/*
 * Rounds edges to pixel edges while remembering those placed this frame, so that nearly equal
 * edges get the same answer. An edge becomes a bucket one hair wide; place() looks up that bucket
 * and its two neighbours, and only when none is near enough rounds and stores the edge. Slots
 * carry a frame stamp, so clear() empties the table by moving to the next stamp.
 */
#include "engine/render/EdgeSnap.h"

#include <cmath>

#include "engine/render/Rect.h"

namespace engine {

namespace {

std::size_t mix(std::int64_t bucket) {
    auto h = static_cast<std::uint64_t>(bucket);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

/// Beyond this an edge's bucket number would not fit: such an edge is far off any screen.
constexpr float kFarthest = 1e15f;

// Must stay the inverse of kHair, or pixelOf() names the wrong pixel.
constexpr int kBucketsPerPixel = 64;

// Division rounding down, also below zero: buckets -64 to -1 give pixel -1, and -65 gives -2.
std::int64_t pixelOf(std::int64_t bucket) {
    return bucket >= 0 ? bucket / kBucketsPerPixel : -((-bucket - 1) / kBucketsPerPixel) - 1;
}

}  // namespace

void EdgeSnap::look(std::int64_t pixel, std::int64_t bucket, Near& found) const {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mix(pixel) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        // A slot without this frame's stamp ends the run; insert() keeps half the table free, so
        // one is met.
        if (slot.frame != frame_) return;
        if (slot.bucket == bucket) found.at = &slot;
        else if (slot.bucket == bucket - 1) found.below = &slot;
        else if (slot.bucket == bucket + 1) found.above = &slot;
    }
}

std::size_t EdgeSnap::freeSlot(std::int64_t bucket) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = mix(pixelOf(bucket)) & mask;
    while (slots_[i].frame == frame_) i = (i + 1) & mask;
    return i;
}

void EdgeSnap::insert(std::int64_t bucket, float edge, float pixel) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    slots_[freeSlot(bucket)] = {bucket, edge, pixel, frame_};
    ++used_;
}

void EdgeSnap::grow() {
    std::vector<Slot> old = std::move(slots_);
    // Sizes stay powers of two, which the probe masks rely on.
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    for (const Slot& slot : old)
        if (slot.frame == frame_) slots_[freeSlot(slot.bucket)] = slot;
}

float EdgeSnap::place(float edge) {
    // Written negated so that NaN leaves here too, before the cast to an integer.
    if (!(std::fabs(edge) < kFarthest)) return pixelEdge(edge);
    const auto bucket = static_cast<std::int64_t>(std::floor(edge / kHair));
    Near found;
    const std::int64_t pixel = pixelOf(bucket);
    look(pixel, bucket, found);
    // A neighbour across a pixel's edge is in that pixel's walk.
    if (pixelOf(bucket - 1) != pixel) look(pixel - 1, bucket, found);
    if (pixelOf(bucket + 1) != pixel) look(pixel + 1, bucket, found);
    // Edges 10.495 and 10.505 fall in buckets 671 and 672 but lie 0.01 apart, under a hair, so the
    // second takes the first's pixel. It is not stored itself, so snapping does not chain from
    // edge to edge.
    for (const Slot* const slot : {found.at, found.below, found.above})
        if (slot && std::fabs(slot->edge - edge) <= kHair) return slot->pixel;
    const float landed = pixelEdge(edge);
    if (!found.at) insert(bucket, edge, landed);
    return landed;
}

void EdgeSnap::clear() {
    used_ = 0;
    if (++frame_ == 0) {
        // After four billion frames the stamps wrap: wipe them once.
        for (Slot& slot : slots_) slot.frame = 0;
        frame_ = 1;
    }
}

}  // namespace engine
