#include "engine/jobs/MoveTowards.h"

#include "engine/scene/Transform.h"

namespace engine {

namespace {

/// Both cache lines a transform may straddle (its parent link is among them).
void prefetchTransform(const Transform* t) {
    if (!t) return;
    __builtin_prefetch(t);
    __builtin_prefetch(reinterpret_cast<const char*>(t) + sizeof(Transform) - 1);
}

}  // namespace

void moveTowardsInParallel(JobSystem& jobs, std::span<Transform* const> transforms, std::span<const Vec3> targets,
                           std::span<const float> speeds) {
    if (transforms.empty()) return;
    const auto moveRange = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // The transforms lie scattered in memory, cold after the frame's drawing: ask for the
            // one a few steps ahead now so that its load overlaps this one's work.
            // Then their ancestors, a step at a time: the parent once the transform has had time
            // to arrive, the grandparent once the parent has.
            if (i + 6 < end) prefetchTransform(transforms[i + 6]);
            if (i + 4 < end) prefetchTransform(transforms[i + 4]->parent());
            if (i + 2 < end)
                if (const Transform* const p = transforms[i + 2]->parent()) prefetchTransform(p->parent());
            transforms[i]->moveTowardsInBatch(targets[i], speeds[i]);
        }
    };
    if (transforms.size() < kMoveInlineBelow) {
        moveRange(0, transforms.size());
    } else {
        // Each worker writes only the transforms of its own range and reads their ancestors,
        // which nobody writes during the job.
        jobs.parallelFor(transforms.size(), 256, moveRange);
    }
    // One count for the whole batch instead of one shared atomic write per transform.
    Transform::noteChange();
}

}  // namespace engine
