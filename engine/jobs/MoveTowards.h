#pragma once

#include <cstddef>
#include <span>

#include "engine/jobs/JobSystem.h"
#include "engine/math/Vec.h"

namespace engine {

class Transform;

/// Below this many transforms one thread moves them all faster than waking the workers
/// (measured with bench_jobs on the development machine).
inline constexpr std::size_t kMoveInlineBelow = 2048;

/// Moves each transform's world position towards its target by at most its speed, in
/// parallel (small batches on the caller alone: the same result in less time). The
/// transforms must be distinct and none may be an ancestor of another.
void moveTowardsInParallel(JobSystem& jobs, std::span<Transform* const> transforms, std::span<const Vec3> targets,
                           std::span<const float> speeds);

}  // namespace engine
