#include "engine/jobs/MoveTowards.h"

#include "engine/scene/Transform.h"

namespace engine {

void moveTowardsInParallel(JobSystem& jobs, std::span<Transform* const> transforms, std::span<const Vec3> targets,
                           std::span<const float> speeds) {
    // Each worker writes only the transforms of its own range and reads their ancestors,
    // which nobody writes during the job.
    jobs.parallelFor(transforms.size(), 64, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            transforms[i]->setPosition(moveTowards(transforms[i]->position(), targets[i], speeds[i]));
    });
}

}  // namespace engine
