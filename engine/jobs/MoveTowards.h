#pragma once

#include <span>

#include "engine/jobs/JobSystem.h"
#include "engine/math/Vec.h"

namespace engine {

class Transform;

/// Moves each transform's world position towards its target by at most its speed, in
/// parallel. The transforms must be distinct and none may be an ancestor of another.
void moveTowardsInParallel(JobSystem& jobs, std::span<Transform* const> transforms, std::span<const Vec3> targets,
                           std::span<const float> speeds);

}  // namespace engine
