#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The whole cores a cgroup's `cpu.max` text allows ("150000 100000": 2, rounded up; at least
/// 1); nullopt when it sets no quota ("max ...") or cannot be read.
std::optional<unsigned> coresOfCpuMax(std::string_view text);

/// The CPUs this process may run on: its affinity mask (taskset narrows it), narrowed further
/// by the CPU quota of its cgroup and the cgroups above it when one is set; at least 1.
unsigned usableCores();

/// Threads a pool may add besides the `busy` threads already running (the caller, a drawer),
/// so that together they fill the usable cores and no more; never above `most`.
unsigned spareCores(unsigned busy, unsigned most);

}  // namespace engine
