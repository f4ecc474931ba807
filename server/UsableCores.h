#pragma once

#include <optional>
#include <string_view>

namespace server {

/// The cores this process may keep busy: the CPUs of its affinity mask (taskset, cpusets),
/// lowered to the cgroup's CPU quota when one is set (cpu.max "200000 100000" is 2). At least 1.
unsigned usableCores();

/// The cores a cgroup v2 cpu.max text allows ("max 100000": none, so nothing); rounded up.
std::optional<unsigned> quotaCores(std::string_view cpuMax);

}  // namespace server
