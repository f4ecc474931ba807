#include "engine/jobs/MoveTowards.h"

#include "engine/scene/Transform.h"

namespace engine {

void moveTowardsInParallel(JobSystem& jobs, std::span<Transform* const> transforms, std::span<const Vec3> targets,
                           std::span<const float> speeds) {
    if (transforms.empty()) return;
    const auto moveRange = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // The transforms lie scattered in memory, cold after the frame's drawing: ask for the
            // one a few steps ahead now so that its load overlaps this one's work.
            if (i + 4 < end) __builtin_prefetch(transforms[i + 4]);
            transforms[i]->setPositionInBatch(moveTowards(transforms[i]->position(), targets[i], speeds[i]));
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
