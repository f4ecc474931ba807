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

}  // namespace

const EdgeSnap::Slot* EdgeSnap::find(std::int64_t bucket) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mix(bucket) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.frame != frame_) return nullptr;
        if (slot.bucket == bucket) return &slot;
    }
}

void EdgeSnap::insert(std::int64_t bucket, float edge, float pixel) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = mix(bucket) & mask;
    while (slots_[i].frame == frame_) i = (i + 1) & mask;
    slots_[i] = {bucket, edge, pixel, frame_};
    ++used_;
}

void EdgeSnap::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.frame != frame_) continue;
        std::size_t i = mix(slot.bucket) & mask;
        while (slots_[i].frame == frame_) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

float EdgeSnap::place(float edge) {
    if (!(std::fabs(edge) < kFarthest)) return pixelEdge(edge);
    const auto bucket = static_cast<std::int64_t>(std::floor(edge / kHair));
    for (const std::int64_t b : {bucket, bucket - 1, bucket + 1})
        if (const Slot* const slot = find(b); slot && std::fabs(slot->edge - edge) <= kHair) return slot->pixel;
    const float pixel = pixelEdge(edge);
    if (!find(bucket)) insert(bucket, edge, pixel);
    return pixel;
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
